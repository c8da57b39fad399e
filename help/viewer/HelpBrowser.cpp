#include "HelpBrowser.h"

#include <QDesktopServices>
#include <QImage>
#include <QTextDocument>

#include "BoundedPicture.h"
#include "ErrorPage.h"
#include "HelpLocation.h"
#include "HelpSearch.h"

namespace {

constexpr int kMinScaledWidth = 320;  // narrower than this, a picture of a window is unreadable

// A link for the desktop's browser or mail program; any other leads to files of this computer.
bool IsWebLink(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

// What a resource the help file does not hold is answered with. Never an empty answer: the
// document would then read the address itself, any local file (a device, a FIFO) included.
QVariant Placeholder(int type) {
    if (type == QTextDocument::ImageResource) return QImage();
    if (type == QTextDocument::StyleSheetResource) return QStringLiteral("");
    return QByteArray("");
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Only pages of the help file are shown here; a web link goes to the desktop's browser.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::FollowLink);
    connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            &HelpBrowser::DescribeLink);
}

void HelpBrowser::DescribeLink(const QUrl& link) {
    const QUrl target = source().resolved(link);
    if (link.isEmpty() || target.scheme() == kChmScheme) {
        emit StatusMessage(QString());
        return;
    }
    const QString address = target.toDisplayString();
    emit StatusMessage(
        IsWebLink(target)
            ? QStringLiteral("Внешняя ссылка, откроется в браузере: %1").arg(address)
            : QStringLiteral("Ссылка за пределы справки не открывается: %1").arg(address));
}

void HelpBrowser::SetArchive(std::optional<ChmArchive> archive, const QString& fileName) {
    m_archive = std::move(archive);
    m_fileName = fileName;
    clearHistory();
}

void HelpBrowser::FollowLink(const QUrl& link) {
    const QUrl target = source().resolved(link);
    if (target.scheme() != kChmScheme) {
        const QString address = target.toDisplayString();
        if (!IsWebLink(target))
            emit StatusMessage(
                QStringLiteral("Ссылка за пределы справки не открывается: %1").arg(address));
        else if (QDesktopServices::openUrl(target))
            emit StatusMessage(QStringLiteral("Открыто в браузере: %1").arg(address));
        else
            emit StatusMessage(QStringLiteral("Браузер не открылся для %1").arg(address));
        return;
    }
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
        return DecodeHelpPage(*data);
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
