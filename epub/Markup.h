#pragma once
// The XML and HTML of an EPUB, through libxml2, with nothing outside the EPUB ever read:
// no network, no DTD, no external entity, and no entity expanded into the tree.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

struct _xmlDoc;
struct _xmlNode;

namespace epub {

struct FreeDocument {
    void operator()(_xmlDoc* document) const;
};
using Document = std::unique_ptr<_xmlDoc, FreeDocument>;

// Why a document that declares entities of its own is refused, as the reason of the calls
// below: a whole clause, to follow the document's name and a colon.
inline constexpr const char* kEntitiesRefused = "it declares entities of its own";

// A well-formed XML document, never null. A document that declares entities of its own is
// refused.
platform::Result<Document> ParseXml(const std::string& bytes);
// A document as XML when it is well-formed, else as HTML, which takes any text; null for bytes
// that give no document at all. A document that declares entities of its own is refused, never
// expanded. `tooDeep` is set when the document nests its elements deeper than the parsers go:
// what lies deeper is left out.
platform::Result<Document> ParseMarkup(const std::string& bytes, bool* tooDeep = nullptr);

// How deep the parsers go into nested elements.
inline constexpr int kMostDepth = 256;

_xmlNode* RootOf(_xmlDoc* document);

// The element's name without its prefix, lower-cased.
std::string LocalName(const _xmlNode* element);
// The attribute of that name without its prefix (the first met), or empty.
std::string Attribute(const _xmlNode* element, std::string_view localName);
// Whether the element's namespace is `uri`.
bool InNamespace(const _xmlNode* element, std::string_view uri);

// Where an element with an id lies in a part's text: bytes [begin, end).
struct IdSpan {
    std::string id;
    size_t begin = 0;
    size_t end = 0;
};

// A document's body as pages take it, in reading order: each picture with the text after it
// up to the next picture, and the text before the first picture on its own.
struct DocumentPart {
    std::string picture;     // the <img src>, SVG <image> href or <object data>; empty for none
    std::string svg;         // an <svg> of the body drawn without a picture of its own, whole
    std::string text;        // as valid UTF-8; a heading or a figcaption just before the picture
                             // leads it
    std::vector<IdSpan> ids; // the elements with an id whose text the part holds, in order
};
// Leaves out what no page shows as text: head, script, style, ruby readings (<rt>, <rp>), an
// SVG's title, description, metadata and drawn text, and a heading that says only `title`.
std::vector<DocumentPart> PartsOf(_xmlNode* root, std::string_view title);

// The XML document with each href attribute's value (of any namespace) replaced by what
// `replace` gives for it, when that is not empty; the document as it was when it is not XML.
std::string WithHrefsReplaced(const std::string& xml,
                              const std::function<std::string(const std::string&)>& replace);

// The value of every href attribute (of any namespace) below `root`, in document order.
std::vector<std::string> HrefsOf(_xmlNode* root);

// The element's text (its descendants' text nodes), as valid UTF-8.
std::string TextOf(_xmlNode* element);

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// The text as one line of a message: valid UTF-8, every control character a '?'.
std::string OneLine(std::string_view text);

} // namespace epub
