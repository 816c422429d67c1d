#pragma once

#include <QString>

#include <optional>

namespace pkp {

// The project file named on the command line: quotes removed, ".qph" in any case,
// a relative name taken against the current directory. nullopt: a bad name.
struct CommandLineFile {
    bool given = false;
    std::optional<QString> path;
};
CommandLineFile projectFromCommandLine(const QString& text);

// The version stamp as the messages show it: shortest form, at most seven digits.
QString stampText(double storedStamp);

enum class StampAge { Current, Newer, Older };
// Compared as single-precision numbers; a missing stamp counts as current.
StampAge compareStamp(bool hasStamp, double storedStamp);

// "ぽこぺHTML v" + the version formatted "#0.00".
QString aboutTitle();

} // namespace pkp
