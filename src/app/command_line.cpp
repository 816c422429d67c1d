// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "app_messages.h"
#include "app_version.h"
#include "platform_messages.h"
#include "text.h"

#include <cstdio>

namespace pkp {

namespace {

// Sorts the command line into a start of the program or an answer on the terminal, judging by the
// first argument alone. answerCommandLine() lets commandLineRequest() pick the case, prints the
// matching text in the locale's encoding and returns the exit status. An empty result tells the
// caller to go on and start.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLineRequest commandLineRequest(const QStringList& arguments)
{
    // The size test comes first because at(1) needs two elements. A name without a leading "-"
    // starts the program.
    if (arguments.size() < 2 || !arguments.at(1).startsWith(QLatin1Char('-')))
        return CommandLineRequest::Start;
    if (arguments.at(1) == QLatin1String("--help"))
        return CommandLineRequest::Help;
    if (arguments.at(1) == QLatin1String("--version"))
        return CommandLineRequest::Version;
    return CommandLineRequest::UnknownOption;
}

QString helpText()
{
    return text(msg::kUsage) + QLatin1Char('\n') + text(msg::kHelpBody);
}

QString versionLine()
{
    return text(msg::kAppName) + QLatin1Char(' ') + QString::number(double(kAppVersion), 'f', 2) +
           QLatin1Char('\n');
}

QString refusalText(const QString& option)
{
    return text(msg::kUnknownOption) + option + QLatin1Char('\n') + text(msg::kUsage) +
           QLatin1Char('\n');
}

std::optional<int> answerCommandLine(const QStringList& arguments)
{
    switch (commandLineRequest(arguments)) {
    case CommandLineRequest::Help:
        print(stdout, helpText());
        return 0;
    case CommandLineRequest::Version:
        print(stdout, versionLine());
        return 0;
    case CommandLineRequest::UnknownOption:
        // at(1) exists here: UnknownOption is only returned for a list of two or more.
        print(stderr, refusalText(arguments.at(1)));
        return 2;
    case CommandLineRequest::Start:
        break;
    }
    return std::nullopt;
}

} // namespace pkp
