#pragma once

// While it lives, a test run by root acts as an ordinary user, so that a file of mode 0444
// is read-only to it as to anybody else; for any other user it changes nothing.
class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool switched_ = false;
};

// Lets an ordinary user reach `folder` (a QTemporaryDir is the owner's only).
bool openToEveryone(const char* folder);
