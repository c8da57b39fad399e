/*
 * Builds the HTML pages shown in place of a topic. ErrorPage escapes the title but puts the text
 * in as it is, so the text may hold markup. The three page builders pass fixed text in which only
 * the file name and topic are inserted, each escaped and quoted by Quoted.
 */
#include "ErrorPage.h"

#include <QFileInfo>

// %1 appears twice, and both are filled with the escaped title, which serves as both the window
// title and the heading.
QString ErrorPage(const QString& title, const QString& text) {
    return QStringLiteral(
               "<html><head><title>%1</title></head><body>"
               "<h2 style=\"color:#a00000\">%1</h2><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text);
}

namespace {
// Escapes the text before wrapping it in quotes, so a name from the file or the link cannot add
// markup to the page.
QString Quoted(const QString& text) { return u'"' + text.toHtmlEscaped() + u'"'; }
}  // namespace

QString MissingFilePage(const QString& fileName) {
    return ErrorPage(QStringLiteral("Файл справки не найден"),
                     QStringLiteral("Файла %1 нет. Справка лежит в файле qor.chm в папке, где "
                                    "находится программатор; скопируйте его туда из комплекта "
                                    "программы.")
                         .arg(Quoted(fileName)));
}

QString DamagedFilePage(const QString& fileName) {
    return ErrorPage(QStringLiteral("Файл справки не читается"),
                     QStringLiteral("Файл %1 не является файлом справки или повреждён. "
                                    "Замените его файлом qor.chm из комплекта программы.")
                         .arg(Quoted(fileName)));
}

QString MissingTopicPage(const QString& fileName, const QString& topic) {
    return ErrorPage(
        QStringLiteral("Раздел не найден"),
        QStringLiteral("В файле справки %1 нет раздела %2.").arg(Quoted(fileName), Quoted(topic)));
}
