/*
 * Turns a contents file into a tree of entries with a regular-expression scan over its tags, not a
 * full HTML parser. Each <ul> after the first opens the child list of the entry added last, and
 * </ul> goes back out. An <object> collects the Name and Local values of its <param> tags. On
 * </object> the entry goes into the innermost open list. Lists beyond the depth limit are only
 * counted, so their matching closing tags are consumed without leaving the tree.
 */
#include "ContentsSitemap.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <optional>

namespace {

// The count includes the root, so at most 31 lists can nest under it.
constexpr int kMaxDepth = 32;

// A tag's attribute value, quoted or bare; empty when the tag has none.
QString Attribute(const QString& tag, const QString& name) {
    // \b keeps a longer attribute name that ends in the same letters from matching. Only the first
    // match in the tag is used.
    const QRegularExpression pattern(
        QStringLiteral(R"re(\b%1\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re")
            .arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) return {};
    // The three groups are the double-quoted, single-quoted and bare forms. An empty quoted value
    // has no non-empty group and gives an empty string.
    for (int group = 1; group <= 3; ++group)
        if (match.capturedLength(group) > 0) return match.captured(group);
    return {};
}

QString Unescaped(QString text) {
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // &amp; is replaced last so that "&amp;lt;" becomes "&lt;" rather than "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

}  // namespace

std::vector<ContentsEntry> ParseContentsSitemap(const QByteArray& hhc) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(hhc);
    // The decoder follows a byte-order mark or a charset named in the file; without one the bytes
    // are read as UTF-8.
    const QString text = decoder.isValid() ? decoder.decode(hhc) : QString::fromUtf8(hhc);

    std::vector<ContentsEntry> root;
    // The lists open at this point, innermost last; each new entry goes into the innermost.
    std::vector<std::vector<ContentsEntry>*> lists{&root};
    int ignoredDepth = 0;  // lists nested deeper than kMaxDepth
    bool seenFirstList = false;
    std::optional<ContentsEntry> object;

    // Group 1 is the slash of a closing tag, group 2 the tag name, group 3 the rest of the tag,
    // where the attributes are.
    static const QRegularExpression tagPattern(QStringLiteral(R"(<\s*(/?)\s*([a-zA-Z]+)([^>]*)>)"));
    for (auto it = tagPattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        const bool closing = !tag.captured(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        if (name == u"ul") {
            if (closing) {
                if (ignoredDepth > 0)
                    --ignoredDepth;
                else if (lists.size() > 1)
                    lists.pop_back();
            } else if (!seenFirstList) {
                seenFirstList = true;  // the outermost list is the root itself
            } else if (lists.size() >= kMaxDepth || lists.back()->empty()) {
                ++ignoredDepth;  // too deep, or a list with no entry to hang under
            } else {
                lists.push_back(&lists.back()->back().children);
            }
        } else if (name == u"object" && ignoredDepth == 0) {
            if (!closing) {
                object.emplace();
            } else if (object) {
                // An object with neither a name nor a page is dropped. A closing </object> with no
                // open object is ignored.
                if (!object->name.isEmpty() || !object->local.isEmpty())
                    lists.back()->push_back(std::move(*object));
                object.reset();
            }
        } else if (name == u"param" && object) {
            const QString paramName = Attribute(tag.captured(3), QStringLiteral("name"));
            const QString value = Unescaped(Attribute(tag.captured(3), QStringLiteral("value")));
            if (paramName.compare(u"Name", Qt::CaseInsensitive) == 0)
                object->name = value;
            else if (paramName.compare(u"Local", Qt::CaseInsensitive) == 0)
                object->local = value;
        }
    }
    return root;
}
