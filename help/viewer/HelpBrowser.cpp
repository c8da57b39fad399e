#include "HelpBrowser.h"

#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>

#include "BoundedPicture.h"
#include "ErrorPage.h"
#include "HelpLocation.h"

namespace {

constexpr int kMinScaledWidth = 320;  // narrower than this, a picture of a window is unreadable

// What a resource the help file does not hold is answered with. Never an empty answer: the
// document would then read the address itself, any local file (a device, a FIFO) included.
QVariant Placeholder(int type) {
    if (type == QTextDocument::ImageResource) return QImage();
    if (type == QTextDocument::StyleSheetResource) return QStringLiteral("");
    return QByteArray("");
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Only pages of the help file are followed; the browser never leaves it.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::FollowLink);
}

void HelpBrowser::SetArchive(std::optional<ChmArchive> archive, const QString& fileName) {
    m_archive = std::move(archive);
    m_fileName = fileName;
    clearHistory();
}

void HelpBrowser::FollowLink(const QUrl& link) {
    const QUrl target = source().resolved(link);
    if (target.scheme() != kChmScheme) return;
    if (target.matches(source(), QUrl::RemoveFragment)) {
        scrollToAnchor(target.fragment());
        return;
    }
    setSource(target);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() != kChmScheme || !m_archive) {
        if (type == QTextDocument::HtmlResource) return MissingTopicPage(m_fileName, name.path());
        return Placeholder(type);
    }
    const std::optional<QByteArray> data = m_archive->Read(url.path());
    if (type == QTextDocument::HtmlResource) {
        if (!data) return MissingTopicPage(m_fileName, url.path().mid(1));
        QStringDecoder decoder = QStringDecoder::decoderForHtml(*data);
        return decoder.isValid() ? QString(decoder.decode(*data)) : QString::fromUtf8(*data);
    }
    if (!data) return Placeholder(type);
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(*data);
    if (type != QTextDocument::ImageResource) return *data;
    // Pictures of whole windows are wider than the page beside the contents; a reader should
    // see them whole without scrolling sideways.
    QImage image = DecodeBoundedPicture(*data);
    const int room = viewport()->width() - 2 * int(document()->documentMargin()) - 24;
    if (!image.isNull() && room >= kMinScaledWidth && image.width() > room)
        image = image.scaledToWidth(room, Qt::SmoothTransformation);
    return image;
}
