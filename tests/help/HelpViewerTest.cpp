#include <chm_lib.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>

#include "BoundedPicture.h"
#include "ChmArchive.h"
#include "ContentsSitemap.h"
#include "HelpBrowser.h"
#include "HelpLocation.h"
#include "HelpWindow.h"
#include "ScratchDir.h"

namespace {

const QString kChm = QStringLiteral(QOR_CHM_PATH);

// The link targets and picture names of the page on show, in document order.
QStringList Anchors(const QTextDocument& document) {
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                anchors << it.fragment().charFormat().anchorHref();
    anchors.removeDuplicates();
    return anchors;
}

QStringList Images(const QTextDocument& document) {
    QStringList images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat().name();
    return images;
}

TEST(HelpViewerTest, OpensTheTopicFollowsALinkAndGoesBackAndForward) {
    HelpWindow window;
    window.Open(kChm + QStringLiteral("::qoravrprog.html"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HelpBrowser& browser = *window.Browser();
    EXPECT_EQ(browser.source(), ChmUrl(QStringLiteral("qoravrprog.html")));
    EXPECT_FALSE(browser.documentTitle().isEmpty());
    EXPECT_TRUE(window.windowTitle().startsWith(browser.documentTitle()));
    ASSERT_GT(window.Contents()->topLevelItemCount(), 0);
    EXPECT_EQ(window.Contents()->currentItem(), window.Contents()->topLevelItem(0));

    // Tab moves to the first link and Enter follows it, as a reader would.
    const QStringList links = Anchors(*browser.document());
    ASSERT_FALSE(links.isEmpty());
    const QUrl target = browser.source().resolved(QUrl(links.front()));
    browser.setFocus();
    QTest::keyClick(&browser, Qt::Key_Tab);
    QTest::keyClick(&browser, Qt::Key_Return);
    EXPECT_EQ(browser.source(), target);
    EXPECT_FALSE(browser.toPlainText().contains(QStringLiteral("Раздел не найден")));
    EXPECT_EQ(window.Contents()->currentItem()->data(0, Qt::UserRole).toUrl().path(),
              target.path());

    ASSERT_TRUE(window.BackAction()->isEnabled());
    window.BackAction()->trigger();
    EXPECT_EQ(browser.source(), ChmUrl(QStringLiteral("qoravrprog.html")));
    ASSERT_TRUE(window.ForwardAction()->isEnabled());
    window.ForwardAction()->trigger();
    EXPECT_EQ(browser.source(), target);
}

TEST(HelpViewerTest, TheContentsShowEveryTitleWhole) {
    HelpWindow window;
    window.Open(kChm + QStringLiteral("::qoravrprog.html"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeWidget& contents = *window.Contents();
    ASSERT_GT(contents.topLevelItemCount(), 0);
    for (QTreeWidgetItemIterator it(&contents); *it; ++it) {
        int depth = 1;  // the root items are indented too, for their expand marks
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        const int width = depth * contents.indentation() +
                          contents.fontMetrics().horizontalAdvance((*it)->text(0)) + 8;
        EXPECT_LE(width, contents.columnWidth(0)) << (*it)->text(0).toStdString();
    }
    EXPECT_EQ(contents.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(window.Browser()->width(), window.width() / 2);
}

TEST(HelpViewerTest, ShowsThePicturesOfAPage) {
    HelpWindow window;
    window.Open(kChm + QStringLiteral("::qoravrprog.html"));
    const QStringList images = Images(*window.Browser()->document());
    ASSERT_FALSE(images.isEmpty());
    for (const QString& name : images) {
        const QImage image =
            window.Browser()->loadResource(QTextDocument::ImageResource, name).value<QImage>();
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_GT(image.width(), 100) << name.toStdString();
    }
}

TEST(HelpViewerTest, AFileOrTopicThatCannotBeShownGivesAPageNamingTheFile) {
    ScratchDir scratch;
    const QString dir = scratch.Path();
    WriteWholeFile(dir + QStringLiteral("/мусор.chm"), QByteArray(5000, 'x'));
    WriteWholeFile(dir + QStringLiteral("/empty.chm"), {});
    const QByteArray whole = ReadWholeFile(kChm);
    ASSERT_FALSE(whole.isEmpty());

    struct Case {
        QString file;
        QString topic;
        QString expected;  // the page's heading
    };
    std::vector<Case> cases{
        {dir + QStringLiteral("/нет такого.chm"), QStringLiteral("qoravrprog.html"),
         QStringLiteral("Файл справки не найден")},
        {kChm, QStringLiteral("net-takogo.html"), QStringLiteral("Раздел не найден")},
        {dir + QStringLiteral("/мусор.chm"), QStringLiteral("qoravrprog.html"),
         QStringLiteral("Файл справки не читается")},
        {dir + QStringLiteral("/empty.chm"), QStringLiteral("qoravrprog.html"),
         QStringLiteral("Файл справки не читается")},
        {dir, QStringLiteral("qoravrprog.html"), QStringLiteral("Файл справки не читается")},
    };
    // A file cut off anywhere opens as damaged or with the topic missing; never a crash.
    for (const qsizetype length :
         {qsizetype(0x60), qsizetype(0x200), whole.size() / 2, whole.size() - 100}) {
        const QString cut = dir + QStringLiteral("/cut-%1.chm").arg(length);
        WriteWholeFile(cut, whole.left(length));
        cases.push_back({cut, QStringLiteral("qoravrprog.html"), {}});
    }

    for (const Case& c : cases) {
        HelpWindow window;
        window.Open(c.file + QStringLiteral("::") + c.topic);
        const QString text = window.Browser()->toPlainText();
        SCOPED_TRACE(c.file.toStdString());
        if (c.expected.isEmpty()) {
            if (!text.contains(QStringLiteral("не найден")) &&
                !text.contains(QStringLiteral("не читается")))
                continue;  // this cut left the page whole
        } else {
            EXPECT_TRUE(text.startsWith(c.expected)) << text.toStdString();
        }
        EXPECT_TRUE(text.contains(u'"' + c.file + u'"')) << text.toStdString();
    }
}

// Where the decompressor's tables lie in the file: its control data and reset table.
std::pair<qsizetype, qsizetype> DecompressorTables(const QString& path, qsizetype fileSize) {
    chmFile* file = chm_open(QFile::encodeName(path).constData());
    if (!file) return {0, 0};
    qsizetype first = fileSize, last = 0;
    for (const char* name :
         {"::DataSpace/Storage/MSCompressed/ControlData",
          "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
          "InstanceData/ResetTable"}) {
        chmUnitInfo unit{};
        if (chm_resolve_object(file, name, &unit) != CHM_RESOLVE_SUCCESS) continue;
        first = std::min(first, qsizetype(unit.start));
        last = std::max(last, qsizetype(unit.start + unit.length));
    }
    chm_close(file);
    // Unit starts count from the content section, whose offset the file header holds.
    const QByteArray header = ReadWholeFile(path).mid(0x58, 8);
    quint64 contentOffset = 0;
    std::memcpy(&contentOffset, header.constData(), sizeof contentOffset);
    return {qsizetype(contentOffset) + first, qsizetype(contentOffset) + last};
}

TEST(HelpViewerTest, AFileWithDamagedTablesNeverBringsTheReaderDown) {
    // chmlib corrupts its heap on about one in ten of these; the archive is read in a child
    // process, so each one gives an archive or none, and this process lives on.
    const QByteArray whole = ReadWholeFile(kChm);
    const auto [first, last] = DecompressorTables(kChm, whole.size());
    ASSERT_GT(last, first);
    ScratchDir scratch;
    const QString damaged = scratch.File(QStringLiteral("damaged.chm"));
    QRandomGenerator random(14);
    for (int variant = 0; variant < 100; ++variant) {
        QByteArray bytes = whole;
        for (int changes = 1 + random.bounded(8); changes > 0; --changes)
            bytes[random.bounded(first, last)] = char(random.bounded(256));
        WriteWholeFile(damaged, bytes);
        if (const std::optional<ChmArchive> archive = ChmArchive::Open(damaged))
            for (const QString& file : archive->Files()) archive->Read(file);
    }
    // The intact file still reads whole after all that.
    const std::optional<ChmArchive> intact = ChmArchive::Open(kChm);
    ASSERT_TRUE(intact);
    EXPECT_TRUE(intact->Contains(QStringLiteral("/qoravrprog.html")));
}

TEST(HelpViewerTest, AFileCutOffAfterItsFirstPageIsReportedDamaged) {
    // Such a file still yields its first page, but without its pictures, style or contents.
    ScratchDir scratch;
    const QByteArray whole = ReadWholeFile(kChm);
    ASSERT_GT(whole.size(), 40000);
    for (const qsizetype length : {qsizetype(20000), whole.size() / 2, whole.size() - 100}) {
        const QString cut = scratch.File(QStringLiteral("cut-%1.chm").arg(length));
        WriteWholeFile(cut, whole.left(length));
        HelpWindow window;
        window.Open(cut + QStringLiteral("::qoravrprog.html"));
        const QString text = window.Browser()->toPlainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Файл справки не читается")))
            << length << ": " << text.left(200).toStdString();
    }
}

TEST(HelpViewerTest, ReadsANestedContentsFileAndSkipsWhatIsNoEntry) {
    const QByteArray hhc = R"(<HTML><BODY><UL>
        <LI><OBJECT type="text/sitemap"><param name="Name" value="Начало">
            <param name="Local" value="a.html"></OBJECT>
        <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="B &amp; C">
            <param name="Local" value="sub/b.html"></OBJECT></UL>
        <LI><OBJECT type="text/sitemap"></OBJECT>
        </UL></UL></UL><OBJECT><param name=Local value=c.html></OBJECT>)";
    const std::vector<ContentsEntry> entries = ParseContentsSitemap(hhc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, QStringLiteral("Начало"));
    EXPECT_EQ(entries[0].local, QStringLiteral("a.html"));
    ASSERT_EQ(entries[0].children.size(), 1u);
    EXPECT_EQ(entries[0].children[0].name, QStringLiteral("B & C"));
    EXPECT_EQ(entries[0].children[0].local, QStringLiteral("sub/b.html"));
    EXPECT_EQ(entries[1].local, QStringLiteral("c.html"));

    // Deep nesting and no sitemap at all.
    EXPECT_NO_THROW(ParseContentsSitemap(QByteArray("<UL>").repeated(100000)));
    EXPECT_TRUE(ParseContentsSitemap(QByteArray(1000, '<')).empty());
}

}  // namespace

// Only the open help file is read: an address outside it, however a page names it, gets an
// empty answer and never the document's own reading of local files (a device, a FIFO).
TEST(HelpViewerTest, NothingOutsideTheHelpFileIsRead) {
    ScratchDir scratch;
    const QString picture = scratch.File("снимок.png");
    QImage(40, 30, QImage::Format_RGB32).save(picture);
    const QString style = scratch.File("style.css");
    WriteWholeFile(style, "body { color: red; }");
    HelpWindow window;
    window.Open(kChm + QStringLiteral("::qoravrprog.html"));
    QTextDocument& document = *window.Browser()->document();

    const struct {
        int type;
        QUrl url;
        QByteArray outside;
    } cases[] = {
        {QTextDocument::ImageResource, QUrl::fromLocalFile(picture), ReadWholeFile(picture)},
        {QTextDocument::StyleSheetResource, QUrl::fromLocalFile(style), ReadWholeFile(style)},
        {QTextDocument::UserResource, QUrl::fromLocalFile(style), ReadWholeFile(style)},
    };
    for (const auto& c : cases) {
        const QVariant answer = document.resource(c.type, c.url);
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_TRUE(answer.isValid());
        EXPECT_NE(answer.toByteArray(), c.outside);
        EXPECT_TRUE(answer.value<QImage>().isNull());
    }
}

namespace {

std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray BigEndian(std::uint32_t value) {
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, sizeof bytes);
}

// The start of a PNG file whose header claims `width` x `height` pixels.
QByteArray PngHeader(std::uint32_t width, std::uint32_t height) {
    const QByteArray chunk =
        "IHDR" + BigEndian(width) + BigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + chunk + BigEndian(Crc32(chunk));
}

}  // namespace

TEST(HelpViewerTest, APictureClaimingMorePixelsThanAnyWindowIsNotDecoded) {
    EXPECT_TRUE(DecodeBoundedPicture(PngHeader(100000, 100000)).isNull());
    EXPECT_TRUE(DecodeBoundedPicture(PngHeader(4097, 4096)).isNull());
    EXPECT_TRUE(DecodeBoundedPicture("no picture").isNull());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1200, 800, QImage::Format_RGB32).save(&buffer, "PNG");
    EXPECT_EQ(DecodeBoundedPicture(png).size(), QSize(1200, 800));
}
