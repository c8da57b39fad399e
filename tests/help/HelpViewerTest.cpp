/*
 * Exercises the help viewer built on chmlib. HelpWindow opens a location of the form file::topic
 * and shows it in HelpBrowser with a contents tree, back and forward actions, a find bar and a
 * search pane; a file or topic it cannot show becomes a page naming the file. Further tests check
 * ParseHelpLocation, ChmDefaultTopic, ParseContentsSitemap, SearchHelpPages and
 * DecodeBoundedPicture on their own, and ChmArchive against cut or damaged copies of the built
 * archive. Resources are checked to come only from the open archive, and external links to reach
 * the desktop only for web addresses.
 */
#include <chm_lib.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>

#include "BoundedPicture.h"
#include "ChmArchive.h"
#include "ChmSystem.h"
#include "ContentsSitemap.h"
#include "FindBar.h"
#include "HelpBrowser.h"
#include "HelpLocation.h"
#include "HelpSearch.h"
#include "HelpWindow.h"
#include "ScratchDir.h"
#include "SearchPane.h"

namespace {

const QString kChm = QStringLiteral(QOR_CHM_PATH);

// The link targets and picture names of the page on show, in document order.
QStringList Anchors(const QTextDocument& document) {
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                anchors << it.fragment().charFormat().anchorHref();
    // A link split into several fragments by formatting yields its href more than once;
    // removeDuplicates keeps the first of each, so the order stays.
    anchors.removeDuplicates();
    return anchors;
}

// Unlike Anchors, names are kept with repeats, one per picture fragment.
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
    // Opening selects the first top-level contents entry.
    EXPECT_EQ(window.Contents()->currentItem(), window.Contents()->topLevelItem(0));

    // Tab moves to the first link and Enter follows it, as a reader would.
    const QStringList links = Anchors(*browser.document());
    ASSERT_FALSE(links.isEmpty());
    // Resolved against the page's own URL, so a relative href gives the absolute location the
    // browser should reach.
    const QUrl target = browser.source().resolved(QUrl(links.front()));
    browser.setFocus();
    // Tab gives focus to the first link in document order, the one links.front() names, and Return
    // follows it.
    QTest::keyClick(&browser, Qt::Key_Tab);
    QTest::keyClick(&browser, Qt::Key_Return);
    EXPECT_EQ(browser.source(), target);
    // That heading would mean the link's target is missing from the archive.
    EXPECT_FALSE(browser.toPlainText().contains(QStringLiteral("Раздел не найден")));
    // The contents tree follows the page: the selected item's UserRole URL must carry the target's
    // path.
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
        // Worked: a top-level item has depth 1 and its child depth 2, so a child title 150 pixels
        // wide with an indentation of 20 needs 2*20 + 150 + 8 = 198 pixels of the column.
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        const int width = depth * contents.indentation() +
                          contents.fontMetrics().horizontalAdvance((*it)->text(0)) + 8;
        EXPECT_LE(width, contents.columnWidth(0)) << (*it)->text(0).toStdString();
    }
    // A maximum of 0 means the contents cannot scroll sideways.
    EXPECT_EQ(contents.horizontalScrollBar()->maximum(), 0);
    // The page itself gets more than half the window's width.
    EXPECT_GT(window.Browser()->width(), window.width() / 2);
}

TEST(HelpViewerTest, ShowsThePicturesOfAPage) {
    HelpWindow window;
    // The window is not shown; opening alone loads the page and its picture names.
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
    // A file of repeated bytes is no archive; its Cyrillic name also checks that the name reaches
    // the message intact.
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
        // Each length gets its own file; the empty expected heading marks these as cases where
        // either outcome may occur.
        const QString cut = dir + QStringLiteral("/cut-%1.chm").arg(length);
        WriteWholeFile(cut, whole.left(length));
        cases.push_back({cut, QStringLiteral("qoravrprog.html"), {}});
    }

    for (const Case& c : cases) {
        HelpWindow window;
        window.Open(c.file + QStringLiteral("::") + c.topic);
        const QString text = window.Browser()->toPlainText();
        SCOPED_TRACE(c.file.toStdString());
        // A cut file may still show its page whole; the file name is checked only when an error
        // heading appears.
        if (c.expected.isEmpty()) {
            if (!text.contains(QStringLiteral("не найден")) &&
                !text.contains(QStringLiteral("не читается")))
                continue;  // this cut left the page whole
        } else {
            EXPECT_TRUE(text.startsWith(c.expected)) << text.toStdString();
        }
        // Every error page names the file in double quotes, exactly as it was passed.
        EXPECT_TRUE(text.contains(u'"' + c.file + u'"')) << text.toStdString();
    }
}

// Where the decompressor's tables lie in the file: its control data and reset table.
std::pair<qsizetype, qsizetype> DecompressorTables(const QString& path, qsizetype fileSize) {
    // chmlib takes an 8-bit file name, so encodeName converts non-ASCII paths for it.
    chmFile* file = chm_open(QFile::encodeName(path).constData());
    // Both {0, 0} and, when neither object resolves, first left at fileSize with last at 0 fail
    // the caller's last > first check.
    if (!file) return {0, 0};
    qsizetype first = fileSize, last = 0;
    for (const char* name :
         {"::DataSpace/Storage/MSCompressed/ControlData",
          "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
          "InstanceData/ResetTable"}) {
        chmUnitInfo unit{};
        // An object that does not resolve is skipped; the range covers only those found.
        if (chm_resolve_object(file, name, &unit) != CHM_RESOLVE_SUCCESS) continue;
        first = std::min(first, qsizetype(unit.start));
        last = std::max(last, qsizetype(unit.start + unit.length));
    }
    chm_close(file);
    // Unit starts count from the content section, whose offset the file header holds.
    const QByteArray header = ReadWholeFile(path).mid(0x58, 8);
    quint64 contentOffset = 0;
    std::memcpy(&contentOffset, header.constData(), sizeof contentOffset);
    // Worked: a unit starting at 0x100 with a content offset of 0x2000 lies at 0x2100 in the file.
    return {qsizetype(contentOffset) + first, qsizetype(contentOffset) + last};
}

TEST(HelpViewerTest, AFileWithDamagedTablesNeverBringsTheReaderDown) {
    // chmlib corrupts its heap on about one in ten of these; the archive is read in a child
    // process, so each one gives an archive or none, and this process lives on.
    const QByteArray whole = ReadWholeFile(kChm);
    // The bytes from first to last hold both tables, so the random changes below land only there.
    const auto [first, last] = DecompressorTables(kChm, whole.size());
    ASSERT_GT(last, first);
    ScratchDir scratch;
    const QString damaged = scratch.File(QStringLiteral("damaged.chm"));
    // A fixed seed gives the same 100 variants on every run, so a failure can be repeated.
    QRandomGenerator random(14);
    for (int variant = 0; variant < 100; ++variant) {
        // Each variant starts from the intact bytes, so changes do not pile up across variants.
        QByteArray bytes = whole;
        // 1 to 8 changed bytes per variant; bounded(first, last) picks an offset from first up to,
        // but not including, last.
        for (int changes = 1 + random.bounded(8); changes > 0; --changes)
            bytes[random.bounded(first, last)] = char(random.bounded(256));
        WriteWholeFile(damaged, bytes);
        // Every file of an archive that opens is read, to drive decompression through the damaged
        // tables.
        if (const std::optional<ChmArchive> archive = ChmArchive::Open(damaged))
            for (const QString& file : archive->Files()) archive->Read(file);
    }
    // The intact file still reads whole after all that.
    const std::optional<ChmArchive> intact = ChmArchive::Open(kChm);
    ASSERT_TRUE(intact);
    EXPECT_TRUE(intact->Contains(QStringLiteral("/qoravrprog.html")));
}

TEST(HelpViewerTest, AFileCutOffAfterItsFirstPageIsReportedDamaged) {
    // Such a file still yields its first page, but without its pictures, style or contents. The
    // very last bytes may be padding of the compressed stream, so the cuts keep clear of them.
    ScratchDir scratch;
    const QByteArray whole = ReadWholeFile(kChm);
    // With more than 40000 bytes, the four cut lengths below are distinct and all lie inside the
    // file.
    ASSERT_GT(whole.size(), 40000);
    for (const qsizetype length :
         {qsizetype(20000), whole.size() / 2, whole.size() - 1000, whole.size() - 2000}) {
        const QString cut = scratch.File(QStringLiteral("cut-%1.chm").arg(length));
        WriteWholeFile(cut, whole.left(length));
        HelpWindow window;
        window.Open(cut + QStringLiteral("::qoravrprog.html"));
        const QString text = window.Browser()->toPlainText();
        // Every cut must show the unreadable heading, even where the first page alone could be
        // shown.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Файл справки не читается")))
            << length << ": " << text.left(200).toStdString();
    }
}

TEST(HelpViewerTest, ReadsANestedContentsFileAndSkipsWhatIsNoEntry) {
    // The sample holds a nested entry whose name has an entity, an OBJECT with no parameters,
    // stray closing lists, and an OBJECT outside any list item with unquoted attributes.
    const QByteArray hhc = R"(<HTML><BODY><UL>
        <LI><OBJECT type="text/sitemap"><param name="Name" value="Начало">
            <param name="Local" value="a.html"></OBJECT>
        <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="B &amp; C">
            <param name="Local" value="sub/b.html"></OBJECT></UL>
        <LI><OBJECT type="text/sitemap"></OBJECT>
        </UL></UL></UL><OBJECT><param name=Local value=c.html></OBJECT>)";
    const std::vector<ContentsEntry> entries = ParseContentsSitemap(hhc);
    // Two top-level entries only: the empty OBJECT is skipped, and the trailing OBJECT with just a
    // Local becomes the second.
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
    // Real files outside the archive; reading them would return exactly these bytes.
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
    // Each resource type is asked for a file URL; the answer must be valid yet hold neither the
    // file's bytes nor an image.
    for (const auto& c : cases) {
        const QVariant answer = document.resource(c.type, c.url);
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_TRUE(answer.isValid());
        EXPECT_NE(answer.toByteArray(), c.outside);
        EXPECT_TRUE(answer.value<QImage>().isNull());
    }
}

namespace {

// Bit-by-bit CRC-32 with the reflected polynomial 0xEDB88320, as PNG chunks use; the all-ones
// start and the final inversion belong to that standard.
std::uint32_t Crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        // 0 - (crc & 1) is all ones when the low bit is 1 and zero otherwise, so the polynomial is
        // XORed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray BigEndian(std::uint32_t value) {
    // PNG stores its integers most significant byte first; 13 becomes 00 00 00 0D.
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, sizeof bytes);
}

// The start of a PNG file whose header claims `width` x `height` pixels.
QByteArray PngHeader(std::uint32_t width, std::uint32_t height) {
    // IHDR data is the width, the height and five one-byte fields, 4 + 4 + 5 = 13 bytes, the
    // length written below.
    const QByteArray chunk =
        "IHDR" + BigEndian(width) + BigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // The CRC covers the chunk type and data but not the length, so it is taken over chunk alone;
    // nothing follows, no pixel data at all.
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
    // An ordinary picture decodes to its full size.
    EXPECT_EQ(DecodeBoundedPicture(png).size(), QSize(1200, 800));
}

namespace {

// Stands in for the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The URLs handed over by the desktop handler, in order.
    QList<QUrl> opened;
public slots:
    // setUrlHandler calls its method by name, so Open has to be a slot of a Q_OBJECT class, which
    // is why this file includes its own moc output.
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace

TEST(HelpViewerTest, EscCtrlWAndCtrlQCloseTheViewer) {
    // Each combination gets a fresh window, since the previous one has been closed.
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W),
          QKeyCombination(Qt::CTRL | Qt::Key_Q)}) {
        HelpWindow window;
        window.Open(kChm + QStringLiteral("::qoravrprog.html"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Sent to the browser, so each shortcut must work while the page has focus.
        QTest::keyClick(window.Browser(), keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(window.isVisible()) << keys.toCombined();
    }
}

TEST(HelpViewerTest, CtrlFFindsTextInThePageForwardBackAndRound) {
    HelpWindow window;
    window.Open(kChm + QStringLiteral("::fuse-bity.html"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HelpBrowser& browser = *window.Browser();
    const QString text = browser.toPlainText();
    const QString word = QStringLiteral("Считать");
    // Two occurrences are needed to check moving forward and back.
    const qsizetype first = text.indexOf(word), second = text.indexOf(word, first + 1);
    ASSERT_GE(second, 0) << "the page names the button twice";

    QTest::keyClick(&browser, Qt::Key_F, Qt::ControlModifier);
    FindBar& find = *window.Find();
    ASSERT_TRUE(find.isVisible());
    // Ctrl+F shows the find bar and moves focus into its field.
    EXPECT_EQ(QApplication::focusWidget(), find.Field());
    find.Field()->setText(word);
    // Return finds the first occurrence from the start of the page.
    QTest::keyClick(find.Field(), Qt::Key_Return);
    EXPECT_EQ(browser.textCursor().selectedText(), word);
    EXPECT_EQ(browser.textCursor().selectionStart(), first);
    QTest::keyClick(find.Field(), Qt::Key_F3);
    EXPECT_EQ(browser.textCursor().selectionStart(), second);
    QTest::keyClick(find.Field(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(browser.textCursor().selectionStart(), first);
    QTest::keyClick(find.Field(), Qt::Key_F3, Qt::ShiftModifier);  // round the page's start
    // Going back from the first occurrence wraps round to the last.
    EXPECT_EQ(browser.textCursor().selectionStart(), text.lastIndexOf(word));

    find.Field()->setText(QStringLiteral("нет такого слова"));
    QTest::keyClick(find.Field(), Qt::Key_Return);
    EXPECT_EQ(find.Result()->text(), QStringLiteral("Не найдено"));
    // A failed search shows the not-found result and keeps the earlier selection.
    EXPECT_EQ(browser.textCursor().selectionStart(), text.lastIndexOf(word));

    QTest::keyClick(find.Field(), Qt::Key_Escape);  // ends the search, not the viewer
    EXPECT_FALSE(find.isVisible());
    EXPECT_TRUE(window.isVisible());
}

// Words are looked for in what a page says, not in its markup; each hit names its page.
TEST(HelpViewerTest, TheSearchListsThePagesThatHoldTheWords) {
    const std::optional<ChmArchive> archive = ChmArchive::Open(kChm);
    ASSERT_TRUE(archive);
    // Searched in lower case here, while the pane below searches SPIEN and must list as many hits,
    // so letter case does not matter.
    const std::vector<HelpSearchHit> hits = SearchHelpPages(*archive, QStringLiteral("spien"));
    ASSERT_FALSE(hits.empty());
    QStringList paths;
    for (const HelpSearchHit& hit : hits) paths << hit.path;
    EXPECT_TRUE(paths.contains(QStringLiteral("/fuse-bity.html")));
    // The entry page must not be listed.
    EXPECT_FALSE(paths.contains(QStringLiteral("/qoravrprog.html")));
    EXPECT_EQ(hits.front().title.isEmpty(), false);
    EXPECT_TRUE(SearchHelpPages(*archive, QStringLiteral("абракадабра")).empty());
    // A word that occurs only in markup gives no hit.
    EXPECT_TRUE(SearchHelpPages(*archive, QStringLiteral("stylesheet")).empty()) << "markup";
    EXPECT_TRUE(SearchHelpPages(*archive, QStringLiteral("   ")).empty());
    EXPECT_TRUE(SearchHelpPages(*archive, QStringLiteral("SPIEN абракадабра")).empty())
        << "every word must be on the page";

    HelpWindow window;
    window.Open(kChm + QStringLiteral("::qoravrprog.html"));
    SearchPane& search = *window.Search();
    search.Field()->setText(QStringLiteral("SPIEN"));
    QTest::keyClick(search.Field(), Qt::Key_Return);
    // The pane lists as many results as SearchHelpPages returns, the first titled with the first
    // hit's title.
    ASSERT_EQ(search.Results()->count(), int(hits.size()));
    EXPECT_EQ(search.Results()->item(0)->text(), hits.front().title);
    // Emitting itemActivated stands in for a double click or Enter on the result.
    search.Results()->itemActivated(search.Results()->item(0));
    EXPECT_EQ(window.Browser()->source(), ChmUrl(hits.front().path));
}

// A web link names its address in the status line and opens in the desktop's browser; a link
// to a file of this computer is refused there, and the page stays.
TEST(HelpViewerTest, AnExternalLinkIsNamedAndOpenedByTheDesktop) {
    UrlCatcher browserStandIn;
    // While set, QDesktopServices::openUrl hands https URLs to the catcher's Open slot instead of
    // a browser; the handler is removed at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browserStandIn, "Open");
    HelpWindow window;
    window.Open(kChm + QStringLiteral("::qoravrprog.html"));
    HelpBrowser& browser = *window.Browser();
    const QUrl page = browser.source();
    const QUrl web(QStringLiteral("https://example.org/avr"));

    // highlighted is what the browser emits while a link is pointed at; the window names its
    // address in the status bar.
    emit browser.highlighted(web);
    EXPECT_TRUE(window.statusBar()->currentMessage().contains(web.toString()));
    emit browser.anchorClicked(web);
    EXPECT_EQ(browserStandIn.opened, QList<QUrl>({web}));
    // The link is handed off and the page stays.
    EXPECT_EQ(browser.source(), page);

    const QUrl local(QStringLiteral("file:///etc/passwd"));
    emit browser.anchorClicked(local);
    // The file URL is not passed on, so the catcher still holds only the web link.
    EXPECT_EQ(browserStandIn.opened.size(), 1);
    EXPECT_TRUE(window.statusBar()->currentMessage().contains("не открывается"));
    EXPECT_EQ(browser.source(), page);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(HelpViewerTest, APathHoldingTwoColonsAndAFileWithoutATopicOpenTheirPages) {
    // The split is at the last ::, so colons inside a directory name stay in the file part; the
    // topic gets a leading slash.
    EXPECT_EQ(ParseHelpLocation(QStringLiteral("/a::b/qor.chm::okno.html")).file,
              QStringLiteral("/a::b/qor.chm"));
    EXPECT_EQ(ParseHelpLocation(QStringLiteral("/a::b/qor.chm::okno.html")).topic,
              QStringLiteral("/okno.html"));

    ScratchDir scratch;
    // A real directory with :: in its name checks that opening splits the same way.
    ASSERT_TRUE(QDir().mkpath(scratch.File(QStringLiteral("a::b"))));
    const QString copy = scratch.File(QStringLiteral("a::b/qor.chm"));
    ASSERT_TRUE(QFile::copy(kChm, copy));
    HelpWindow window;
    window.Open(copy + QStringLiteral("::okno.html"));
    EXPECT_EQ(window.Browser()->source(), ChmUrl(QStringLiteral("okno.html")));

    // Without a topic: the one the file names as its default.
    const std::optional<ChmArchive> archive = ChmArchive::Open(copy);
    ASSERT_TRUE(archive);
    // kChmSystemObject names the archive's system object, which holds the default topic.
    const std::optional<QByteArray> system = archive->Read(QString::fromLatin1(kChmSystemObject));
    ASSERT_TRUE(system);
    EXPECT_EQ(ChmDefaultTopic(*system), QStringLiteral("qoravrprog.html"));
    // Opening the file with no :: part shows that default topic.
    window.Open(copy);
    EXPECT_EQ(window.Browser()->source(), ChmUrl(QStringLiteral("qoravrprog.html")));
}

// The object comes from the file: entries that run past its end give no topic, never a read
// past the data.
TEST(HelpViewerTest, TheDefaultTopicIsReadOnlyFromAWholeEntry) {
    // One entry: a two-byte code and a two-byte length, each low byte first, then the data.
    const auto entry = [](std::uint16_t code, const QByteArray& data) {
        QByteArray bytes;
        bytes.append(char(code & 0xFF)).append(char(code >> 8));
        bytes.append(char(data.size() & 0xFF)).append(char(data.size() >> 8));
        return bytes + data;
    };
    // Four leading bytes precede the entries.
    const QByteArray version("\x03\x00\x00\x00", 4);
    // The code 2 entry carries the topic ending in a NUL; the code 3 entry before it is passed
    // over.
    const QByteArray good = version + entry(3, "Title") + entry(2, QByteArray("start.html\0", 11));
    EXPECT_EQ(ChmDefaultTopic(good), QStringLiteral("start.html"));
    // Without a code 2 entry, or with one holding only the NUL, there is no topic.
    EXPECT_EQ(ChmDefaultTopic(version + entry(3, "Title")), std::nullopt);
    EXPECT_EQ(ChmDefaultTopic(version + entry(2, QByteArray("\0", 1))), std::nullopt);
    // Every prefix of good, including one that keeps all but the final NUL, gives no topic.
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        EXPECT_EQ(ChmDefaultTopic(good.left(cut)), std::nullopt) << cut;
    // Byte 6 is the low byte of this entry's length, after four version bytes and the two-byte
    // code; 0xFF raises the length from 6 to 255 with only 6 bytes left.
    QByteArray overlong = version + entry(2, "x.html");
    overlong[6] = char(0xFF);  // a length past the end
    EXPECT_EQ(ChmDefaultTopic(overlong), std::nullopt);
}

#include "HelpViewerTest.moc"
