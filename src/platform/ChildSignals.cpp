/*
 * Puts signal actions back to default before emptying the mask, so a signal held until then meets
 * the default action.
 */
#include "platform/ChildSignals.h"

#include <signal.h>

namespace quellon {

void giveChildTheDefaultSignals() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace quellon
