/*
 * Opens the archive the build produced and compares it with the help sources. Starting at the
 * entry page, each page's links are followed breadth-first; every object they name must be stored
 * and every source page must be reached. Every source picture must be stored byte for byte, and
 * every contents entry must point at a stored page.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include "ChmArchive.h"
#include "ContentsSitemap.h"
#include "HelpLocation.h"

// The compiled guide as the build leaves it: every page, link, picture and contents entry the
// viewer may be asked for is in the file.

namespace {

const QString kEntryPage = QStringLiteral("/qoravrprog.html");

// The pages and pictures a page names, as absolute paths inside the archive.
QStringList LinkedObjects(const QString& page, const QByteArray& html) {
    // Matches only double-quoted href and src values, in any letter case; single-quoted or
    // unquoted attributes are not seen.
    static const QRegularExpression attribute(
        QStringLiteral(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList objects;
    for (auto it = attribute.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const QUrl link(it.next().captured(1));
        // Resolving against the page's archive URL turns relative links into absolute archive
        // paths; links with another scheme, such as web addresses, keep it and are dropped.
        const QUrl target = ChmUrl(page).resolved(link);
        if (target.scheme() == kChmScheme) objects << target.path();
    }
    return objects;
}

// Depth-first with each parent before its children, so the first top-level entry comes first in
// locals.
void CollectLocals(const std::vector<ContentsEntry>& entries, QStringList& locals) {
    for (const ContentsEntry& entry : entries) {
        locals << entry.local;
        CollectLocals(entry.children, locals);
    }
}

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_archive = ChmArchive::Open(QStringLiteral(QOR_CHM_PATH));
        // A failed ASSERT in SetUp stops the test before its body, so the tests dereference
        // m_archive without checking it.
        ASSERT_TRUE(m_archive) << QOR_CHM_PATH;
    }
    std::optional<ChmArchive> m_archive;
};

TEST_F(HelpFileTest, HoldsTheEntryPageAndEveryPageAndPictureItsLinksName) {
    ASSERT_TRUE(m_archive->Contains(kEntryPage));
    // Walk the links from the entry page: each named object is there, and every page of the
    // sources is reached, so none is left without a way to it.
    QSet<QString> reached{kEntryPage};
    // A page enters reached when it is queued, so it is read once however many pages link to it.
    QStringList pending{kEntryPage};
    while (!pending.isEmpty()) {
        const QString page = pending.takeFirst();
        const std::optional<QByteArray> html = m_archive->Read(page);
        ASSERT_TRUE(html) << page.toStdString();
        for (const QString& object : LinkedObjects(page, *html)) {
            EXPECT_TRUE(m_archive->Contains(object))
                << page.toStdString() << " names " << object.toStdString();
            // Only pages that exist are queued; a missing one is already reported above and would
            // otherwise stop the test at the Read assertion.
            if (object.endsWith(QStringLiteral(".html")) && !reached.contains(object) &&
                m_archive->Contains(object)) {
                reached.insert(object);
                pending << object;
            }
        }
    }
    const QDir content(QStringLiteral(QOR_HELP_CONTENT_DIR));
    const QStringList pages = content.entryList({QStringLiteral("*.html")}, QDir::Files);
    // A lower bound on the source pages, so a wrong or empty content directory cannot pass the
    // loop below without checking anything.
    ASSERT_GE(pages.size(), 8);
    for (const QString& page : pages)
        EXPECT_TRUE(reached.contains(u'/' + page)) << page.toStdString() << " is not linked";
}

TEST_F(HelpFileTest, HoldsEveryPictureAndEveryContentsEntry) {
    const QDir images(QStringLiteral(QOR_HELP_CONTENT_DIR "/images"));
    const QStringList pictures = images.entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_FALSE(pictures.isEmpty());
    for (const QString& picture : pictures) {
        const std::optional<QByteArray> stored =
            m_archive->Read(QStringLiteral("/images/") + picture);
        ASSERT_TRUE(stored) << picture.toStdString();
        QFile source(images.filePath(picture));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(*stored, source.readAll()) << picture.toStdString();
    }

    const std::optional<QByteArray> hhc = m_archive->Read(QStringLiteral("/qor.hhc"));
    ASSERT_TRUE(hhc);
    QStringList locals;
    CollectLocals(ParseContentsSitemap(*hhc), locals);
    ASSERT_FALSE(locals.isEmpty());
    // The contents start with the entry page.
    EXPECT_EQ(locals.front(), QStringLiteral("qoravrprog.html"));
    for (const QString& local : locals)
        EXPECT_TRUE(m_archive->Contains(ChmUrl(local).path())) << local.toStdString();
}

}  // namespace
