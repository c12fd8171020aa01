/*
 * Parses package parts with pugixml and gives both readers the means to match names and numbers in
 * them. ReadXmlPart fetches a part's bytes and hands them to ParseXmlPart; a reader then builds
 * CXmlNames from the root element and looks children up by the qualified names it returns. A part
 * that is absent comes back as null, while one that does not parse throws.
 */
#include "data/WorkbookXml.h"

#include <charconv>
#include <cmath>

#include "data/ZipPackage.h"

std::unique_ptr<XmlPart> ParseXmlPart(std::string bytes, const std::string& name)
{
    auto part = std::make_unique<XmlPart>();
    part->bytes = std::move(bytes);
    // Parsing in place writes into the buffer and leaves the document pointing at it, so the bytes
    // must sit in their final home, the heap-allocated part, before this call.
    const pugi::xml_parse_result parsed =
        part->doc.load_buffer_inplace(part->bytes.data(), part->bytes.size(), kXmlPartOptions, pugi::encoding_auto);
    if (!parsed) throw CWorkbookDamaged("part " + name + " is not well-formed XML: " + parsed.description());
    return part;
}

std::unique_ptr<XmlPart> ReadXmlPart(const CZipPackage& package, const std::string& name,
                                     const WorkbookLimits& limits)
{
    std::optional<std::string> bytes = package.Read(name, limits.maxPartBytes);
    if (!bytes) return nullptr;
    return ParseXmlPart(std::move(*bytes), name);
}

std::string EscapeAttribute(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

CXmlNames::CXmlNames(const pugi::xml_node& root)
{
    for (const pugi::xml_attribute& a : root.attributes()) {
        const std::string_view name = a.name();
        // The default namespace is kept as an empty prefix. emplace keeps the first of two
        // prefixes bound to one namespace.
        if (name == "xmlns") m_prefixes.emplace(a.value(), std::string());
        else if (name.substr(0, 6) == "xmlns:") m_prefixes.emplace(a.value(), std::string(name.substr(6)));
    }
}

std::string CXmlNames::Name(std::string_view uri, std::string_view local) const
{
    const auto found = m_prefixes.find(uri);
    if (found == m_prefixes.end()) return "?undeclared:" + std::string(local);
    return found->second.empty() ? std::string(local) : found->second + ":" + std::string(local);
}

bool ParseXmlNumber(std::string_view text, double& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // from_chars would also take "inf" and "nan"; this test of the first character stops them, and
    // isfinite below stops "-inf". The end test refuses "12abc".
    if (text.empty() || !(text.front() == '-' || text.front() == '.' || (text.front() >= '0' && text.front() <= '9')))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string_view NamespacedAttribute(const pugi::xml_node& node, std::string_view uri, std::string_view local)
{
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view name = a.name();
        const size_t colon = name.find(':');
        if (colon == std::string_view::npos || name.substr(colon + 1) != local || name.substr(0, colon) == "xmlns")
            continue;
        const std::string declaration = "xmlns:" + std::string(name.substr(0, colon));
        for (pugi::xml_node n = node; n; n = n.parent())
            if (const pugi::xml_attribute d = n.attribute(declaration.c_str())) {
                if (d.value() == uri) return a.value();
                // The nearest declaration of a prefix hides those further out, so the climb ends
                // here even when its namespace is another one.
                break;
            }
    }
    return std::string_view();
}
