/*
 * Finds the help pages that hold every word of a query. Each .htm or .html object of the archive
 * is decoded in the character set its markup declares and laid out in a document that loads
 * nothing else. Its plain text is then tested, ignoring case, for each space-separated word. A hit
 * is labelled with the page's title, or with its path without the leading slash.
 */
#include "HelpSearch.h"

#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>

namespace {

// A document that reads nothing: the text of a page is wanted, not its pictures, and nothing
// outside the help file may be read for it.
class TextOnlyDocument : public QTextDocument {
protected:
    // Every image, style sheet or other resource comes back empty, so setHtml uses nothing beyond
    // the page's own bytes.
    QVariant loadResource(int type, const QUrl&) override {
        if (type == QTextDocument::ImageResource) return QImage();
        if (type == QTextDocument::StyleSheetResource) return QStringLiteral("");
        return QByteArray("");
    }
};

bool IsPage(const QString& path) {
    return path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive);
}

}  // namespace

QString DecodeHelpPage(const QByteArray& data) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    // A page whose markup gives no usable character set is read as UTF-8.
    return decoder.isValid() ? QString(decoder.decode(data)) : QString::fromUtf8(data);
}

std::vector<HelpSearchHit> SearchHelpPages(const ChmArchive& archive, const QString& query) {
    // Words are split at single spaces only, so "a  b" gives two words, and a query of nothing but
    // spaces gives none and so finds nothing.
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<HelpSearchHit> hits;
    if (words.isEmpty()) return hits;
    for (const QString& path : archive.Files()) {
        if (!IsPage(path)) continue;
        const std::optional<QByteArray> data = archive.Read(path);
        if (!data) continue;
        TextOnlyDocument page;
        page.setHtml(DecodeHelpPage(*data));
        const QString text = page.toPlainText();
        const bool holdsAll = std::all_of(words.begin(), words.end(), [&](const QString& word) {
            return text.contains(word, Qt::CaseInsensitive);
        });
        if (!holdsAll) continue;
        const QString title = page.metaInformation(QTextDocument::DocumentTitle).trimmed();
        hits.push_back({path, title.isEmpty() ? path.mid(1) : title});
    }
    return hits;
}
