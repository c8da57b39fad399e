#include "programmer/ProgrammerRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "programmer/CommandLineSplit.h"

namespace {

enum class Lookup { FromProgramDir, FromCurrentDir };

QString FindProgrammer(const QString& name, Lookup lookup) {
    if (name.contains('/')) return name;
    QStringList dirs;
    if (lookup == Lookup::FromProgramDir) dirs << QCoreApplication::applicationDirPath();
    dirs << QDir::currentPath();
    for (const QString& dir : QString::fromLocal8Bit(qgetenv("PATH")).split(':')) {
        if (!dir.isEmpty()) dirs << dir;
    }
    for (const QString& dir : dirs) {
        const QFileInfo candidate(QDir(dir).filePath(name));
        if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
    }
    // Not found: the name in the current directory, which then fails to start.
    return QDir::current().absoluteFilePath(name);
}

QString ShellQuoted(const QString& text) {
    return '\'' + QString(text).replace('\'', "'\\''") + '\'';
}

ProcessRequest InterpreterRequest(const QString& commandLine) {
    // The programmer's name runs up to the first blank; the rest, redirection included, is left
    // to the shell as written. exec lets an abort reach the programmer itself.
    const QString command = commandLine.mid(qstrlen(kInterpreterPrefix));
    const qsizetype nameEnd = command.indexOf(' ');
    const QString name = command.left(nameEnd);
    const QString rest = nameEnd < 0 ? QString() : command.mid(nameEnd);
    const QString programmer = FindProgrammer(name, Lookup::FromCurrentDir);
    // The shell would start and only then miss the programmer; start the missing file itself,
    // so the run counts as one that could not start, as in the other forms.
    if (!QFileInfo(programmer).isExecutable() || !QFileInfo(programmer).isFile())
        return {commandLine, programmer, {}, ProcessWindow::Shown};
    const QString script = "exec " + ShellQuoted(programmer) + rest;
    return {commandLine, "/bin/sh", {"-c", script}, ProcessWindow::Shown};
}

ProcessRequest DirectRequest(const QString& commandLine) {
    QStringList pieces = SplitCommandLine(commandLine);
    const QString program =
        pieces.isEmpty() ? QString() : FindProgrammer(pieces.takeFirst(), Lookup::FromProgramDir);
    return {commandLine, program, pieces, ProcessWindow::Shown};
}

}  // namespace

ProcessRequest LaunchRequest(const CommandLine& command, ProcessWindow window) {
    ProcessRequest request = command.form == CommandForm::Interpreter
                                 ? InterpreterRequest(command.text)
                                 : DirectRequest(command.text);
    request.window = window;
    return request;
}

ProcessOutcome ProgrammerRunner::Run(const CommandLine& command, ProcessWindow window) const {
    return m_launcher.Run(m_owner, LaunchRequest(command, window));
}
