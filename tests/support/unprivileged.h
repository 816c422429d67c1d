// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While it lives, a test run by root acts as an ordinary user, so that a file of mode 0444
// is read-only to it as to anybody else; for any other user it changes nothing.
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // False when the process still acts as root (the switch was refused): file modes then
    // do not bind it, and a read-only test has nothing to show.
    bool honoursFileModes() const;

private:
    bool switched_ = false;
};

// Lets an ordinary user reach `folder` (a QTemporaryDir is the owner's only).
bool openToEveryone(const char* folder);
