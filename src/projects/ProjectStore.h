#pragma once
// projects.db: the projects and their groups. Every statement binds its values; every change
// runs in one transaction and stamps the project's changed time.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Database.h"
#include "projects/ProjectRecords.h"

namespace quellon {

// What a change gives back: empty `problem` on success (then `id` names the row concerned),
// else the message for the user.
struct StoreOutcome {
    std::string problem;
    long long id = 0;
    bool merged = false;  // addGroup: an equal group's quantity was raised
    bool ok() const { return problem.empty(); }
};

class ProjectStore {
public:
    static constexpr const char* kFileName = "projects.db";

    // Opens (creating the tables of, or migrating) the file at `path`; the result code.
    int open(const std::string& path, Database::OpenMode mode = Database::OpenMode::ReadWriteCreate);
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    // True when the file reads whole as an SQLite database with the project tables and their
    // columns. A file whose tables of these names lack the columns opens with "not a database".
    bool isUsable();
    Database& database() { return db_; }

    // Newest changed first.
    // Each without its notes (empty): a list of projects never needs them, and they may be long.
    std::vector<Project> projects();
    std::optional<Project> project(long long id);
    std::optional<Project> projectNamed(const std::string& name);
    StoreOutcome createProject(const std::string& name, long long now);
    // Stores every field of the project (its name checked as at creation).
    StoreOutcome updateProject(const Project& project, long long now);

    // Removes the project with its groups.
    StoreOutcome deleteProject(long long projectId);
    // A new project of that name with the fields and groups of another; `groupIds`, when given,
    // takes each source group's id to its copy's (for the plans' cameras).
    StoreOutcome duplicateProject(long long projectId, const std::string& name, long long now,
                                  std::map<long long, long long>* groupIds = nullptr);

    // The project's groups in the order they were added, with their settings.
    std::vector<ProjectGroup> groups(long long projectId);
    std::optional<ProjectGroup> group(long long groupId);
    // Adds the group, or raises the quantity of the project's group of the same model and
    // settings.
    StoreOutcome addGroup(const ProjectGroup& group, long long now);
    // Stores quantity, settings, figures and catalogue mark of an existing group.
    StoreOutcome updateGroup(const ProjectGroup& group, long long now);
    StoreOutcome removeGroup(long long groupId, long long now);

    // The schema version of the file (PRAGMA user_version).
    int schemaVersion();

    // Adds a whole project (a project file's) with its groups, their figures and settings as
    // given, in one transaction: nothing is written when any part fails. A name another project
    // has becomes "NAME (2)", "NAME (3)", ...; the project's changed time is `now`.
    // `groupIds` (when given) takes the new groups' ids in their order.
    StoreOutcome importProject(const Project& project, const std::vector<ProjectGroup>& groups, long long now,
                               std::vector<long long>* groupIds = nullptr);
    // `name`, or the first of "name (2)", "name (3)", ... that no project has (within the name's
    // length limit).
    std::string freeName(const std::string& name);

private:
    static constexpr int kNoSuchColumn = 1;  // SQLite's generic error, which a missing column or table gives
    static constexpr int kNotOurFile = 26;   // SQLite's "file is not a database"
    bool hasFirstVersionColumns(int* rc);
    int createTables();
    // Brings an older file's tables up to this code's version in one transaction; the result code.
    int migrate();
    // Gives the project's quote the next number of the year `now` falls in.
    int numberQuote(long long projectId, long long now);
    StoreOutcome touch(long long projectId, long long now);
    // Inserts a group with its settings into a project; its id, 0 when it failed.
    long long insertGroup(const ProjectGroup& group, long long projectId);
    int writeSettings(long long groupId, const GroupSettings& settings);
    std::string nameTaken(const std::string& name, long long exceptId);

    Database db_;
};

}  // namespace quellon
