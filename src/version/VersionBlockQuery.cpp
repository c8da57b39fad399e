/*
 * Walks a serialized version block without trusting any of its lengths. ParseNode decodes one
 * node's header, key and value span at an offset, bounded by its parent's end; FindChild steps
 * across a parent's children with it; QueryVersionText starts at the root, follows the
 * backslash-separated path one key at a time, and copies out the text value it reaches.
 */
#include "version/VersionBlockQuery.h"

#include "version/VersionBlock.h"

namespace {

using version_block::kHeaderSize;
using version_block::kText;

// All offsets index the block; valueBytes is the value's size in bytes, whatever unit valueLength
// counts in.
struct Node {
    std::size_t end = 0;  // one past the node's last byte
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::size_t keyBegin = 0;
    std::size_t keyChars = 0;
    std::size_t valueBegin = 0;
    std::size_t valueBytes = 0;
    std::size_t childrenBegin = 0;
};

// Rounds up to a multiple of 4: 13 gives 16, 16 stays 16.
constexpr std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

std::uint16_t WordAt(std::span<const std::uint8_t> block, std::size_t offset) {
    return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

// The node at `at`, which must lie wholly before `limit` (its parent's end).
std::optional<Node> ParseNode(std::span<const std::uint8_t> block, std::size_t at,
                              std::size_t limit) {
    // The limit is usually a parent's end, so the node is checked against both it and the block.
    if (limit > block.size() || at > limit || limit - at < kHeaderSize) return std::nullopt;
    Node node;
    const std::size_t length = WordAt(block, at);
    // A length under the header size is rejected; it could not hold the header, and FindChild's
    // walk relies on every node being at least that long.
    if (length < kHeaderSize || length > limit - at) return std::nullopt;
    node.end = at + length;
    node.valueLength = WordAt(block, at + 2);
    node.type = WordAt(block, at + 4);

    node.keyBegin = at + kHeaderSize;
    std::size_t pos = node.keyBegin;
    while (true) {
        if (node.end - pos < 2) return std::nullopt;  // the key runs off the node
        if (WordAt(block, pos) == 0) break;
        pos += 2;
    }
    node.keyChars = (pos - node.keyBegin) / 2;

    node.valueBegin = Align4(pos + 2);
    // Text values count UTF-16 characters and binary ones bytes, so a text value length of 6
    // covers 12 bytes.
    node.valueBytes = node.type == kText ? std::size_t{node.valueLength} * 2 : node.valueLength;
    // An empty value is not checked against the node's end; a children start past the end then
    // finds no child.
    if (node.valueBytes == 0) {
        node.childrenBegin = node.valueBegin;
    } else {
        if (node.valueBegin > node.end || node.end - node.valueBegin < node.valueBytes)
            return std::nullopt;
        node.childrenBegin = Align4(node.valueBegin + node.valueBytes);
    }
    return node;
}

// Only A to Z fold, so keys holding other letters must match exactly.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c; }

bool KeyEquals(std::span<const std::uint8_t> block, const Node& node, std::u16string_view key) {
    if (node.keyChars != key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (AsciiLower(WordAt(block, node.keyBegin + 2 * i)) != AsciiLower(key[i])) return false;
    return true;
}

// The child of `parent` with the given key; nothing when a damaged child comes first.
std::optional<Node> FindChild(std::span<const std::uint8_t> block, const Node& parent,
                              std::u16string_view key) {
    std::size_t at = parent.childrenBegin;
    // Fewer bytes than a header left over are padding, not a child.
    while (at < parent.end && parent.end - at >= kHeaderSize) {
        const std::optional<Node> child = ParseNode(block, at, parent.end);
        if (!child) return std::nullopt;
        if (KeyEquals(block, *child, key)) return child;
        at = Align4(child->end);  // a node is at least a header long: the walk moves on
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::u16string> QueryVersionText(std::span<const std::uint8_t> block,
                                               std::u16string_view path) {
    std::optional<Node> node = ParseNode(block, 0, block.size());
    // The root must carry the VS_VERSION_INFO key, in any ASCII case.
    if (!node || !KeyEquals(block, *node, u"VS_VERSION_INFO")) return std::nullopt;

    while (!path.empty()) {
        // Leading, repeated and trailing backslashes are skipped; a path of only backslashes
        // leaves the walk at the root, whose non-text type then gives nothing.
        const std::size_t start = path.find_first_not_of(u'\\');
        if (start == std::u16string_view::npos) break;
        path.remove_prefix(start);
        const std::size_t stop = path.find(u'\\');
        const std::u16string_view key = path.substr(0, stop);
        // With no further backslash the rest is the last key and the path empties; otherwise the
        // path keeps its backslash for the next round.
        path.remove_prefix(stop == std::u16string_view::npos ? path.size() : stop);
        node = FindChild(block, *node, key);
        if (!node) return std::nullopt;
    }

    if (node->type != kText) return std::nullopt;
    std::u16string text;
    // The copy stops at the first NUL or after valueLength characters, which ParseNode has already
    // confined to the node.
    for (std::size_t i = 0; i < node->valueLength; ++i) {
        const char16_t c = WordAt(block, node->valueBegin + 2 * i);
        if (c == 0) break;
        text.push_back(c);
    }
    if (text.empty()) return std::nullopt;
    return text;
}
