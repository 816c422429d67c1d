// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the template project database from its schema file at build time.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Runs the schema text named by the first argument against a new SQLite file at the second. It
// returns 0 on success, 1 when reading, opening or running the schema fails, and 2 on a wrong
// argument count.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_template schema.sql output.qpa\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_template: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream schema;
    schema << in.rdbuf();
    // sqlite3_open would open a file left by an earlier run, and its tables would clash with the
    // CREATE statements.
    std::remove(argv[2]);

    sqlite3* db = nullptr;
    if (sqlite3_open(argv[2], &db) != SQLITE_OK) {
        std::fprintf(stderr, "make_template: %s\n", sqlite3_errmsg(db));
        // SQLite normally hands out a handle even when opening fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    const std::string sql = schema.str();
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "make_template: %s\n", error ? error : "schema failed");
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(argv[2]);
        return 1;
    }
    sqlite3_close(db);
    return 0;
}
