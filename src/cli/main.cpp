/*
 * Parses the arguments after the program name. It prints usage for help (exit 0) or the error with
 * usage (exit 2), and otherwise runs one CliSession and returns its status.
 */
#include <QCoreApplication>
#include <cstdio>

#include "cli/CliArguments.h"
#include "cli/CliSession.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const CliParse parse = ParseCliArguments(application.arguments().mid(1));
    if (parse.help) {
        std::fputs(CliUsage().toUtf8().constData(), stdout);
        return kExitDone;
    }
    if (!parse.request) {
        std::fprintf(stderr, "qor-cli: %s\n\n%s", parse.error.toUtf8().constData(),
                     CliUsage().toUtf8().constData());
        return kExitRefused;
    }
    CliSession session(*parse.request);
    return session.Run();
}
