// What the browser drivers (support-form.js, web-app.js) share: their flags, and how chromium
// is started.

// "--name value" pairs into {name: value}; every name in `needed` must be given.
function parseArguments(argv, needed) {
    const options = {};
    for (let i = 0; i < argv.length; i += 2) {
        if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
        options[argv[i].slice(2)] = argv[i + 1];
    }
    for (const name of needed)
        if (!options[name]) throw new Error(`--${name} is required`);
    return options;
}

// The browser's sandbox cannot start as root (as CI runs); everyone else keeps it.
function launchArguments() {
    const runningAsRoot = typeof process.getuid === 'function' && process.getuid() === 0;
    return runningAsRoot ? ['--no-sandbox'] : [];
}

module.exports = {parseArguments, launchArguments};
