// What the two workbook readers share: the XML of a part parsed with
// pugixml, and its element and attribute names matched by namespace, so
// that a writer's choice of prefixes ("x:row", "row") does not matter.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "data/Workbook.h"

class CZipPackage;

// A parsed part; the document's strings point into `bytes`.
struct XmlPart {
    std::string bytes;
    pugi::xml_document doc;
};

// How every part is parsed: text that is only white space is kept where it
// is a cell's whole text.
inline constexpr unsigned kXmlPartOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// `bytes`, part `name`, parsed. Throws CWorkbookDamaged for XML that is not
// well formed.
std::unique_ptr<XmlPart> ParseXmlPart(std::string bytes, const std::string& name);

// Part `name` of `package`, parsed; nothing when the package lacks it.
// Throws CWorkbookDamaged for XML that is not well formed.
std::unique_ptr<XmlPart> ReadXmlPart(const CZipPackage& package, const std::string& name,
                                     const WorkbookLimits& limits);

// The prefixes a part's root element declares for its namespaces.
class CXmlNames {
public:
    explicit CXmlNames(const pugi::xml_node& root);
    // The qualified name of `local` in namespace `uri` as this part writes
    // it; a name no element can have when the part does not declare `uri`.
    std::string Name(std::string_view uri, std::string_view local) const;

private:
    std::map<std::string, std::string, std::less<>> m_prefixes;   // by namespace
};

// The attribute `local` of `node` in namespace `uri`, whatever prefix it
// has, with the prefix declared on the node itself or on any ancestor (as
// openpyxl declares the relationships' on each sheet element).
std::string_view NamespacedAttribute(const pugi::xml_node& node, std::string_view uri, std::string_view local);

// `text` as an attribute value between double quotes.
std::string EscapeAttribute(std::string_view text);

// The characters of a number as the parts write them ("1.5", "-2E-3"),
// correctly rounded; false for anything else or a value past the doubles.
bool ParseXmlNumber(std::string_view text, double& value);

// The element's own attribute `name`, or an empty text.
inline std::string_view AttributeText(const pugi::xml_node& node, const std::string& name)
{
    return node.attribute(name.c_str()).value();
}
