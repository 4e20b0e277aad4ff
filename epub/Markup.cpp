#include "epub/Markup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "platform/LaterLibrary.h"

namespace epub {
namespace {

// libxml2 is loaded at the first document parsed: only an EPUB has any.
// clang-format off
#define XML_CALLS(X) \
    X(xmlInitParser) X(xmlSetExternalEntityLoader) X(xmlSetGenericErrorFunc) \
    X(xmlSetStructuredErrorFunc) X(xmlReadMemory) X(htmlReadMemory) X(xmlFreeDoc) \
    X(xmlResetLastError) X(xmlGetLastError) X(xmlDocGetRootElement) X(htmlEntityLookup) \
    X(xmlNewDoc) X(xmlDocCopyNode) X(xmlDocSetRootElement) X(xmlSetNs) X(xmlNewNs) \
    X(xmlReconciliateNs) X(xmlDocDumpMemory) X(xmlSetNsProp) X(xmlFree)
// clang-format on
TOVALEEN_LATER_LIBRARY(XmlCalls, Xml, TOVALEEN_XML_SONAME, XML_CALLS)

constexpr int kXmlOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
constexpr int kHtmlOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Elements whose text is no page's text.
constexpr const char* kSilentElements[] = {"head", "script", "style", "rt", "rp", "template"};
constexpr const char* kHeadings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
// Elements whose start and end part words.
constexpr const char* kBlockElements[] = {
    "p",   "div",   "h1",   "h2",     "h3",     "h4",      "h5",         "h6",
    "li",  "br",    "td",   "th",     "tr",     "section", "blockquote", "figcaption",
    "dt",  "dd",    "text", "figure", "header", "footer",  "aside",      "article",
    "nav", "table", "ul",   "ol",     "hr"};

// Nothing outside the EPUB is read: every external entity, DTD or catalog libxml2 would fetch
// is refused before it is opened.
xmlParserInputPtr RefuseExternal(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}
void Quiet(void*, const char*, ...) {}
void QuietStructured(void*, xmlErrorPtr) {}

void ShutOutsideWorld() {
    static const bool done = [] {
        Xml()->xmlInitParser();
        Xml()->xmlSetExternalEntityLoader(RefuseExternal);
        Xml()->xmlSetGenericErrorFunc(nullptr, Quiet);
        Xml()->xmlSetStructuredErrorFunc(nullptr, QuietStructured);
        return true;
    }();
    (void)done;
}

// A document's own entities are refused, whatever they would expand to: they are how the
// "billion laughs" and external entities reach a parser, and no EPUB needs them.
bool DeclaresEntities(const std::string& bytes) {
    return bytes.find("<!ENTITY") != std::string::npos;
}

bool DeclaresEntities(xmlDoc* document) {
    const xmlDtd* subset = document->intSubset;
    return subset && (subset->entities || subset->pentities);
}

bool IsOneOf(const std::string& name, const auto& names) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* candidate) { return name == candidate; });
}

// These bytes are told apart because ValidUtf8 would replace the marks and leave UTF-16
// unreadable.
bool HasUtf16Mark(const std::string& bytes) {
    return bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                                 (bytes[0] == '\xFF' && bytes[1] == '\xFE'));
}

// The lead byte tells the length and each later byte carries six bits: 0xE9 gives C3 A9, since
// 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
void AppendUtf8(std::string& text, unsigned codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Visits every node below `root` in document order without recursion (a hostile document may
// nest deeply): `enter` says whether to go into a node, `leave` is called for each node gone
// into once its children are done.
template <class Enter, class Leave> void Walk(xmlNode* root, Enter enter, Leave leave) {
    xmlNode* node = root;
    while (node) {
        const bool descend = enter(node);
        // An entity reference's children point at the entity's declaration, so climbing back from
        // them by parent would not return here.
        if (descend && node->children && node->type != XML_ENTITY_REF_NODE) {
            node = node->children;
            continue;
        }
        if (descend)
            leave(node);
        // After a last sibling, climb and leave each parent on the way. Stopping at root keeps the
        // walk from its siblings and from the rest of the document.
        while (node != root && !node->next) {
            node = node->parent;
            leave(node);
        }
        node = node == root ? nullptr : node->next;
    }
}

// The text an entity reference stands for. Only HTML's named characters are known: an entity
// declared in the document itself is never expanded (the "billion laughs").
void AppendEntity(std::string& text, const xmlNode* reference) {
    if (const htmlEntityDesc* entity = Xml()->htmlEntityLookup(reference->name))
        AppendUtf8(text, entity->value);
}

void AppendContent(std::string& text, const xmlNode* node) {
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
        text += reinterpret_cast<const char*>(node->content);
    else if (node->type == XML_ENTITY_REF_NODE)
        AppendEntity(text, node);
}

// The picture an element names, or empty: <img src>, an <object> of an image's data.
std::string PictureNamedBy(const xmlNode* element, const std::string& name) {
    if (name == "img")
        return Attribute(element, "src");
    if (name == "object") {
        const std::string data = Attribute(element, "data");
        const std::string type = Attribute(element, "type");
        if (type.rfind("image/", 0) == 0)
            return data;
        static constexpr const char* kPictureEndings[] = {".jpg", ".jpeg", ".png", ".gif",
                                                          ".bmp", ".webp", ".svg"};
        std::string lower = data.substr(0, data.find_first_of("#?"));
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        for (const char* ending : kPictureEndings)
            if (lower.size() > std::strlen(ending) &&
                lower.compare(lower.size() - std::strlen(ending), std::string::npos, ending) == 0)
                return data;
    }
    return {};
}

// The first SVG <image> below an <svg>, or null.
const xmlNode* ImageIn(xmlNode* svg) {
    const xmlNode* image = nullptr;
    Walk(
        svg,
        [&](xmlNode* node) {
            if (image || node->type != XML_ELEMENT_NODE)
                return false;
            if (LocalName(node) == "image" && !(Attribute(node, "href").empty()))
                image = node;
            return !image;
        },
        [](xmlNode*) {});
    return image;
}

// An <svg> element of a page as a document of its own, its namespaces declared on it.
std::string SvgDocumentOf(xmlNode* svg) {
    Document copy(Xml()->xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!copy)
        return {};
    xmlNode* root = Xml()->xmlDocCopyNode(svg, copy.get(), 1);
    if (!root)
        return {};
    Xml()->xmlDocSetRootElement(copy.get(), root);
    if (!root->ns) // read as HTML: the drawing needs SVG's namespace
        Xml()->xmlSetNs(
            root, Xml()->xmlNewNs(root, reinterpret_cast<const xmlChar*>(kSvgNamespace), nullptr));
    Xml()->xmlReconciliateNs(copy.get(), root);
    xmlChar* bytes = nullptr;
    int size = 0;
    Xml()->xmlDocDumpMemory(copy.get(), &bytes, &size);
    std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                           static_cast<size_t>(std::max(size, 0)))
                             : std::string();
    (*Xml()->xmlFree)(bytes);
    return text;
}

std::string Lowered(const std::string& text) {
    std::string lowered;
    bool blank = true;
    for (const unsigned char ch : text) {
        if (std::isspace(ch)) {
            blank = true;
            continue;
        }
        if (blank && !lowered.empty())
            lowered += ' ';
        blank = false;
        lowered += static_cast<char>(std::tolower(ch));
    }
    return lowered;
}

// Where an element with an id starts and ends, marked in the text as it is gathered so that
// the mark moves with its text (a heading's goes with it to the picture it leads): kOpen, the
// element's number, kMarkEnd; kClose, its number, kMarkEnd. The text's own control
// characters of these kinds are blanks before it is gathered, as they part words anyway.
constexpr char kOpen = '\x01';
constexpr char kClose = '\x02';
constexpr char kMarkEnd = '\x03';

bool IsMarkByte(char ch) {
    return ch == kOpen || ch == kClose || ch == kMarkEnd;
}

std::string WithoutMarks(const std::string& text) {
    std::string plain;
    bool inMark = false;
    for (const char ch : text) {
        if (ch == kOpen || ch == kClose)
            inMark = true;
        else if (ch == kMarkEnd)
            inMark = false;
        else if (!inMark)
            plain += ch;
    }
    return plain;
}

// The text without its marks, and where each element marked in it lies; an element open at
// the text's end (or closed without opening in it) runs to its end (or from its start).
std::string TakeMarks(const std::string& text, const std::vector<std::string>& ids,
                      std::vector<IdSpan>& spans) {
    std::string plain;
    std::vector<size_t> open(ids.size(), std::string::npos); // span index by element
    for (size_t i = 0; i < text.size();) {
        if (text[i] != kOpen && text[i] != kClose) {
            plain += text[i++];
            continue;
        }
        const bool opens = text[i] == kOpen;
        const size_t end = text.find(kMarkEnd, i);
        const size_t number = std::stoul(text.substr(i + 1, end - i - 1));
        i = end + 1;
        if (opens) {
            open[number] = spans.size();
            spans.push_back({ids[number], plain.size(), std::string::npos});
        } else if (open[number] != std::string::npos) {
            spans[open[number]].end = plain.size();
            open[number] = std::string::npos;
        } else {
            spans.push_back({ids[number], 0, plain.size()});
        }
    }
    for (IdSpan& span : spans)
        span.end = std::min(span.end, plain.size());
    std::stable_sort(spans.begin(), spans.end(),
                     [](const IdSpan& a, const IdSpan& b) { return a.begin < b.begin; });
    return plain;
}

// Gathers a body's parts as its nodes are walked.
class PartGatherer {
public:
    explicit PartGatherer(std::string_view title) : m_title(Lowered(std::string(title))) {
        m_parts.emplace_back();
    }

    void Open(const std::string& id) {
        Mark(kOpen + std::to_string(m_ids.size()) + kMarkEnd);
        m_ids.push_back(id);
    }
    void Close(size_t number) { Mark(kClose + std::to_string(number) + kMarkEnd); }
    size_t Opened() const { return m_ids.size(); }

    void Text(const std::string& text) {
        if (m_inLead) {
            m_lead += text;
            return;
        }
        if (text.find_first_not_of(" \t\r\n") != std::string::npos)
            PlaceLead();
        m_parts.back().text += text;
    }
    void Blank() { Text(" "); }

    // A heading or a figcaption before its figure's picture: its text leads the next picture
    // when one follows before any other text, as do headings that follow one another.
    void StartLead() { m_inLead = true; }
    void EndLead() {
        m_inLead = false;
        if (!m_title.empty() && Lowered(WithoutMarks(m_lead)) == m_title)
            m_lead.clear();
        m_lead += ' ';
    }

    void Picture(std::string picture, std::string svg) {
        m_parts.push_back(
            {std::move(picture), std::move(svg), std::move(m_lead) + m_afterLead, {}});
        m_lead.clear();
        m_afterLead.clear();
    }

    std::vector<DocumentPart> Parts() {
        PlaceLead();
        for (DocumentPart& part : m_parts)
            part.text = ValidUtf8(TakeMarks(part.text, m_ids, part.ids));
        // Text before the first picture that is only blanks makes no page.
        if (m_parts.size() > 1 && m_parts.front().text.find_first_not_of(' ') == std::string::npos)
            m_parts.erase(m_parts.begin());
        return std::move(m_parts);
    }

private:
    // A mark that comes while a lead waits for its place goes after the lead.
    void Mark(const std::string& mark) {
        if (m_inLead)
            m_lead += mark;
        else if (!m_lead.empty())
            m_afterLead += mark;
        else
            m_parts.back().text += mark;
    }

    void PlaceLead() {
        if (m_lead.empty())
            return;
        m_parts.back().text += ' ' + m_lead + m_afterLead;
        m_lead.clear();
        m_afterLead.clear();
    }

    std::string m_title;
    std::vector<DocumentPart> m_parts;
    std::string m_lead;
    std::string m_afterLead; // marks that came while the lead waited
    bool m_inLead = false;
    std::vector<std::string> m_ids; // by number, as marked
};

bool HoldsPicture(xmlNode* element) {
    bool found = false;
    Walk(
        element,
        [&](xmlNode* node) {
            if (found || node->type != XML_ELEMENT_NODE)
                return false;
            const std::string name = LocalName(node);
            found = !PictureNamedBy(node, name).empty() || name == "svg";
            return !found;
        },
        [](xmlNode*) {});
    return found;
}

} // namespace

void FreeDocument::operator()(_xmlDoc* document) const {
    Xml()->xmlFreeDoc(document);
}

platform::Result<Document> ParseXml(const std::string& bytes) {
    if (!Xml())
        return platform::Failure{platform::LaterLibraryProblem(TOVALEEN_XML_SONAME)};
    ShutOutsideWorld();
    const std::string text = HasUtf16Mark(bytes) ? bytes : ValidUtf8(bytes);
    if (text.size() > static_cast<size_t>(INT32_MAX))
        return platform::Failure{"a document too large"};
    Xml()->xmlResetLastError();
    Document document(Xml()->xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr,
                                           nullptr, kXmlOptions));
    if (!document) {
        const xmlError* error = Xml()->xmlGetLastError();
        std::string why = error && error->message ? error->message : "not XML";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
            why.pop_back();
        return platform::Failure{DeclaresEntities(bytes) ? kEntitiesRefused
                                                         : "not well-formed XML (" + why + ")"};
    }
    if (DeclaresEntities(document.get()))
        return platform::Failure{kEntitiesRefused};
    return document;
}

platform::Result<Document> ParseMarkup(const std::string& bytes, bool* tooDeep) {
    platform::Result<Document> xml = ParseXml(bytes);
    if (xml.ok() || xml.reason() == kEntitiesRefused || !Xml())
        return xml;
    if (tooDeep)
        *tooDeep = xml.reason().find("depth") != std::string::npos;
    const bool utf16 = HasUtf16Mark(bytes);
    const std::string text = utf16 ? bytes : ValidUtf8(bytes);
    if (text.size() > static_cast<size_t>(INT32_MAX))
        return Document();
    return Document(Xml()->htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr,
                                          utf16 ? nullptr : "UTF-8", kHtmlOptions));
}

xmlNode* RootOf(xmlDoc* document) {
    return document ? Xml()->xmlDocGetRootElement(document) : nullptr;
}

std::string LocalName(const xmlNode* element) {
    std::string name = element && element->name ? reinterpret_cast<const char*>(element->name) : "";
    if (const size_t colon = name.find(':'); colon != std::string::npos)
        name.erase(0, colon + 1); // the HTML parser keeps a prefix in the name
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return name;
}

// The element must be an element node and not null. Its attribute names are compared with case,
// and the first match ends the search even when its value is empty.
std::string Attribute(const xmlNode* element, std::string_view localName) {
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        std::string name = reinterpret_cast<const char*>(attribute->name);
        if (const size_t colon = name.find(':'); colon != std::string::npos)
            name.erase(0, colon + 1);
        if (name != localName)
            continue;
        std::string value;
        for (const xmlNode* part = attribute->children; part; part = part->next)
            AppendContent(value, part);
        return value;
    }
    return {};
}

bool InNamespace(const xmlNode* element, std::string_view uri) {
    return element->ns && element->ns->href &&
           uri == reinterpret_cast<const char*>(element->ns->href);
}

std::vector<DocumentPart> PartsOf(xmlNode* root, std::string_view title) {
    PartGatherer parts(title);
    // The figures whose picture is yet to come, innermost last.
    std::vector<const xmlNode*> figuresBeforePicture;
    std::vector<const xmlNode*> leading; // the headings and figcaptions being read
    std::vector<std::pair<const xmlNode*, size_t>> marked; // elements with an id, innermost last
    auto enter = [&](xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE) {
            std::string text;
            AppendContent(text, node);
            std::replace_if(text.begin(), text.end(), IsMarkByte, ' ');
            parts.Text(text);
            return false;
        }
        const std::string name = LocalName(node);
        if (IsOneOf(name, kSilentElements))
            return false;
        if (name == "svg") {
            // Text drawn in an SVG is part of its picture; its title and description are none.
            if (const xmlNode* image = ImageIn(node))
                parts.Picture(Attribute(image, "href"), {});
            else
                parts.Picture({}, SvgDocumentOf(node));
            figuresBeforePicture.clear();
            return false;
        }
        if (std::string picture = PictureNamedBy(node, name); !picture.empty()) {
            parts.Picture(std::move(picture), {});
            figuresBeforePicture.clear();
            return false; // an object's fallback is the same picture again
        }
        if (name == "figure" && HoldsPicture(node))
            figuresBeforePicture.push_back(node);
        const bool leads =
            leading.empty() &&
            (IsOneOf(name, kHeadings) || (name == "figcaption" && !figuresBeforePicture.empty()));
        if (leads) {
            parts.StartLead();
            leading.push_back(node);
        } else if (IsOneOf(name, kBlockElements)) {
            parts.Blank();
        }
        if (std::string id = Attribute(node, "id"); !id.empty()) {
            marked.emplace_back(node, parts.Opened());
            parts.Open(id);
        }
        return true;
    };
    auto leave = [&](xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE)
            return;
        if (!marked.empty() && marked.back().first == node) {
            parts.Close(marked.back().second);
            marked.pop_back();
        }
        const std::string name = LocalName(node);
        if (!figuresBeforePicture.empty() && figuresBeforePicture.back() == node)
            figuresBeforePicture.pop_back();
        if (!leading.empty() && leading.back() == node) {
            leading.pop_back();
            parts.EndLead();
        } else if (IsOneOf(name, kBlockElements)) {
            parts.Blank();
        }
    };
    if (root)
        Walk(root, enter, leave);
    return parts.Parts();
}

std::string WithHrefsReplaced(const std::string& xml,
                              const std::function<std::string(const std::string&)>& replace) {
    const platform::Result<Document> document = ParseXml(xml);
    if (!document.ok())
        return xml;
    Walk(
        RootOf(document.value().get()),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE)
                return false;
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                if (std::strcmp(reinterpret_cast<const char*>(attribute->name), "href") != 0)
                    continue;
                std::string value;
                for (const xmlNode* part = attribute->children; part; part = part->next)
                    AppendContent(value, part);
                const std::string replaced = replace(value);
                if (!replaced.empty())
                    Xml()->xmlSetNsProp(node, attribute->ns, attribute->name,
                                        reinterpret_cast<const xmlChar*>(replaced.c_str()));
            }
            return true;
        },
        [](xmlNode*) {});
    xmlChar* bytes = nullptr;
    int size = 0;
    Xml()->xmlDocDumpMemory(document.value().get(), &bytes, &size);
    std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                           static_cast<size_t>(std::max(size, 0)))
                             : xml;
    (*Xml()->xmlFree)(bytes);
    return text;
}

std::vector<std::string> HrefsOf(xmlNode* root) {
    std::vector<std::string> hrefs;
    if (root)
        Walk(
            root,
            [&](xmlNode* node) {
                if (node->type != XML_ELEMENT_NODE)
                    return false;
                // The XML tree keeps a prefix apart from the name, so an element there with both
                // href and xlink:href gives two entries.
                for (const xmlAttr* attribute = node->properties; attribute;
                     attribute = attribute->next)
                    if (std::strcmp(reinterpret_cast<const char*>(attribute->name), "href") == 0) {
                        std::string value;
                        for (const xmlNode* part = attribute->children; part; part = part->next)
                            AppendContent(value, part);
                        hrefs.push_back(value);
                    }
                return true;
            },
            [](xmlNode*) {});
    return hrefs;
}

// Unlike ContentOf, it puts no space between blocks and leaves no element out.
std::string TextOf(xmlNode* element) {
    std::string text;
    if (element)
        Walk(
            element,
            [&](xmlNode* node) {
                AppendContent(text, node);
                return node->type == XML_ELEMENT_NODE;
            },
            [](xmlNode*) {});
    return ValidUtf8(text);
}

std::string OneLine(std::string_view text) {
    std::string line = ValidUtf8(text);
    // Going byte by byte is enough: in UTF-8 every byte of a longer character is 0x80 or above. A
    // tab or line break becomes '?'.
    for (char& ch : line)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F')
            ch = '?';
    return line;
}

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 0x80 to 0xBF cannot begin a character, 0xC0 and 0xC1 would begin only overlong forms,
        // and nothing begins with 0xF5 or above.
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        bool ok = length > 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (ok && length >= 3) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // No overlong forms, no surrogates, nothing past U+10FFFF.
            ok = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0) &&
                 !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (!ok) {
            valid += kReplacement;
            // One byte on, not `length`, so what follows is looked at afresh: C3 41 gives U+FFFD
            // and then A.
            ++i;
            continue;
        }
        valid.append(text, i, length);
        i += length;
    }
    return valid;
}

} // namespace epub
