/*
 * Finds the first embedded OLE object of a Word package and replaces its storage, picture, size
 * and ProgID by editing the package's XML parts. locateObject goes from the package relationships
 * to the main document, then from the object element through the document's relationships to part
 * names, which are kept as members for the other methods to look up. A blank document or a
 * successful read therefore has to come before setObject. setObject parses the XML afresh, edits
 * the trees and stores them back in the package; the file on disk changes only in write.
 */
#include "DocxDocument.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>

using namespace tinyxml2;

namespace {

constexpr const char *kContentTypesPart = "[Content_Types].xml";
constexpr const char *kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char *kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

std::vector<uint8_t> bytes(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Documents may bind their namespaces to any prefix, so elements are compared by what follows the
// colon: "w:object" gives "object". The result points into the given name and lives no longer than
// it.
const char *localName(const char *name)
{
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool lowerEquals(std::string a, std::string b)
{
    auto lower = [](std::string &s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    };
    lower(a);
    lower(b);
    return a == b;
}

bool endsWithNoCase(const std::string &s, const std::string &tail)
{
    // The length test comes first, because the subtraction in substr would wrap around for a
    // string shorter than the tail.
    return s.size() >= tail.size() && lowerEquals(s.substr(s.size() - tail.size()), tail);
}

// "word/document.xml" gives "word"; a part at the package root gives an empty string.
std::string folderOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// A relationship target as a part name: relative to the source's folder,
// ".." resolved; empty when it leaves the package.
std::string resolveTarget(const std::string &sourceFolder, const std::string &target)
{
    // A leading slash makes the target absolute within the package, so the source folder is
    // ignored. Otherwise folder "word" and target "../media/a.wmf" join to "word/../media/a.wmf",
    // where ".." removes "word" and "media/a.wmf" is left.
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1)
                         : sourceFolder.empty()              ? target
                                                             : sourceFolder + "/" + target;
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= joined.size()) {
        // With no further slash, find returns npos and min turns it into the string's end. The
        // last segment is then taken whole, and start moves past the size, which ends the loop.
        const size_t slash = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, slash - start);
        if (segment == "..") {
            // Nothing is left to step out of, so the target would lie above the package root.
            if (segments.empty())
                return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string &s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

// "word/document.xml" has its relationships in "word/_rels/document.xml.rels"; a root part "a.xml"
// has them in "_rels/a.xml.rels".
std::string relationshipsPart(const std::string &part)
{
    const std::string folder = folderOf(part);
    const std::string name = part.substr(folder.empty() ? 0 : folder.size() + 1);
    return (folder.empty() ? "" : folder + "/") + "_rels/" + name + ".rels";
}

// Takes a null content as a failure, so callers can pass the result of a package lookup directly.
// True also promises a root element, which callers then use without a check.
bool parse(XMLDocument &doc, const std::vector<uint8_t> *content)
{
    return content && doc.Parse(reinterpret_cast<const char *>(content->data()), content->size()) == XML_SUCCESS
           && doc.RootElement();
}

std::vector<uint8_t> print(const XMLDocument &doc)
{
    XMLPrinter printer(nullptr, true);
    doc.Print(&printer);
    // CStrSize counts the terminating null, which must not end up in the part; hence one byte
    // less.
    return bytes(std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0)));
}

// Searches depth first in document order, so the first match in the text wins. The starting
// element itself is not tested, only its descendants.
XMLElement *findElement(XMLElement *from, const std::function<bool(XMLElement *)> &match)
{
    for (XMLElement *e = from->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (match(e))
            return e;
        if (XMLElement *found = findElement(e, match))
            return found;
    }
    return nullptr;
}

// The relationship id on an element (r:id, or o:relid on VML picture data).
const char *relationshipId(const XMLElement *e)
{
    for (const XMLAttribute *a = e->FirstAttribute(); a; a = a->Next()) {
        const std::string name = a->Name();
        // A prefix is required: the plain id that a VML shape carries is its own name and not a
        // relationship. The first attribute that fits is returned.
        if ((name != "id" && endsWithNoCase(name, ":id")) || endsWithNoCase(name, ":relid"))
            return a->Value();
    }
    return nullptr;
}

// Picks the first object that is really embedded: its OLEObject must carry a relationship id, and
// its Type must be "Embed" or absent. A linked object is passed over and the search goes on.
// Callers rely on both conditions when they use the OLEObject and its id without a null check.
XMLElement *objectElement(XMLDocument &doc)
{
    return findElement(doc.RootElement(), [](XMLElement *e) {
        if (std::strcmp(localName(e->Name()), "object") != 0)
            return false;
        XMLElement *ole =
            findElement(e, [](XMLElement *c) { return std::strcmp(localName(c->Name()), "OLEObject") == 0; });
        const char *type = ole ? ole->Attribute("Type") : nullptr;
        return ole && relationshipId(ole) && (!type || std::strcmp(type, "Embed") == 0);
    });
}

// Looks through all levels below the element, so the imagedata nested in a shape is found from the
// object itself.
XMLElement *childNamed(XMLElement *from, const char *local)
{
    return findElement(from, [local](XMLElement *c) { return std::strcmp(localName(c->Name()), local) == 0; });
}

// The id must not be null, since it goes straight to strcmp. Ids are compared with case, and only
// the root's direct children are looked at.
XMLElement *relationshipWithId(XMLDocument &rels, const char *id)
{
    for (XMLElement *r = rels.RootElement()->FirstChildElement(); r; r = r->NextSiblingElement())
        if (const char *rid = r->Attribute("Id"); rid && std::strcmp(rid, id) == 0)
            return r;
    return nullptr;
}

// "width:72pt;height:36pt" with the two lengths replaced (or added).
std::string sizedStyle(const std::string &style, double widthPt, double heightPt)
{
    // Other entries are kept in their order and the size goes last: "position:absolute;width:72pt"
    // with 85.04 and 34.02 becomes "position:absolute;width:85.04pt;height:34.02pt".
    std::string out;
    size_t start = 0;
    while (start < style.size()) {
        const size_t end = std::min(style.find(';', start), style.size());
        const std::string item = style.substr(start, end - start);
        const std::string key = item.substr(0, item.find(':'));
        if (!lowerEquals(key, "width") && !lowerEquals(key, "height") && !item.empty())
            out += item + ";";
        start = end + 1;
    }
    char size[96];
    std::snprintf(size, sizeof size, "width:%.2fpt;height:%.2fpt", widthPt, heightPt);
    return out + size;
}

} // namespace

// Builds the smallest set of parts that locateObject accepts. The names and ids in the literals
// refer to each other, so a part name changed in one has to change in the others as well.
DocxDocument DocxDocument::blank()
{
    DocxDocument doc;
    doc.m_package.set(kContentTypesPart, bytes(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.oleObject"/>)"
        R"(<Default Extension="wmf" ContentType="image/x-wmf"/>)"
        R"(<Override PartName="/word/document.xml" )"
        R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(</Types>)"));
    doc.m_package.set("_rels/.rels", bytes(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(</Relationships>)"));
    // The two sizes state the same 30 mm by 12 mm: 1701 by 680 twips on the object, 85.04 by 34.02
    // points on the shape. setObject overwrites both once the real extent is known.
    doc.m_package.set("word/document.xml", bytes(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
        R"(xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office">)"
        R"(<w:body><w:p><w:r><w:object w:dxaOrig="1701" w:dyaOrig="680">)"
        R"(<v:shape id="_x0000_i1025" style="width:85.04pt;height:34.02pt" o:ole="">)"
        R"(<v:imagedata r:id="rId2" o:title=""/></v:shape>)"
        R"(<o:OLEObject Type="Embed" ProgID="TarvequilloEquation.1" ShapeID="_x0000_i1025" DrawAspect="Content" )"
        R"(ObjectID="_1000000001" r:id="rId1"/>)"
        R"(</w:object></w:r></w:p></w:body></w:document>)"));
    // rId1 and rId2 are the ids that the OLEObject and the imagedata in the document above refer
    // to.
    doc.m_package.set("word/_rels/document.xml.rels", bytes(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject" Target="embeddings/oleObject1.bin"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.wmf"/>)"
        R"(</Relationships>)"));
    // The object's part has to be present even while empty, because locateObject rejects a
    // document whose object part is missing.
    doc.m_package.set("word/embeddings/oleObject1.bin", {});
    doc.m_package.set("word/media/image1.wmf", {});
    std::string error;
    // Fills in the part names from the literals above, so that setObject can be called on the
    // result right away.
    doc.locateObject(error);
    return doc;
}

bool DocxDocument::read(const std::string &path, std::string &error)
{
    // The object is looked for only after the package has been read; the message comes from
    // whichever step failed.
    return m_package.read(path, error) && locateObject(error);
}

// Follows two levels of relationships, package to main document and main document to object and
// picture. A missing picture is accepted, whereas a missing object part is an error.
bool DocxDocument::locateObject(std::string &error)
{
    // The usual name serves as the fallback when the package relationships cannot be parsed or
    // name no main document.
    m_documentPart = "word/document.xml";
    XMLDocument packageRels;
    if (parse(packageRels, m_package.find("_rels/.rels"))) {
        for (XMLElement *r = packageRels.RootElement()->FirstChildElement(); r; r = r->NextSiblingElement()) {
            const char *type = r->Attribute("Type");
            const char *target = r->Attribute("Target");
            if (type && target && std::strcmp(type, kOfficeDocumentType) == 0) {
                // Package relationships are relative to the root, hence the empty source folder.
                m_documentPart = resolveTarget({}, target);
                break;
            }
        }
    }
    XMLDocument document, rels;
    if (!parse(document, m_package.find(m_documentPart))) {
        error = "the package holds no readable main document";
        return false;
    }
    XMLElement *object = objectElement(document);
    if (!object) {
        error = "the document embeds no OLE object";
        return false;
    }
    if (!parse(rels, m_package.find(relationshipsPart(m_documentPart)))) {
        error = "the main document's relationships cannot be read";
        return false;
    }
    const std::string folder = folderOf(m_documentPart);
    // objectElement has only accepted an object whose OLEObject has a relationship id, so neither
    // inner call gives null here.
    XMLElement *objectRel = relationshipWithId(rels, relationshipId(childNamed(object, "OLEObject")));
    const char *objectTarget = objectRel ? objectRel->Attribute("Target") : nullptr;
    m_objectPart = objectTarget ? resolveTarget(folder, objectTarget) : std::string();
    // The part name is also empty when the relationship has no target or its target leaves the
    // package.
    if (m_objectPart.empty() || !m_package.contains(m_objectPart)) {
        error = "the embedded object's part is missing";
        return false;
    }
    // Cleared first, so that reading a document without a picture does not keep the names of one
    // read before.
    m_imagePart.clear();
    m_imageRelationship.clear();
    if (XMLElement *imageData = childNamed(object, "imagedata"); imageData && relationshipId(imageData)) {
        // Copied into a string, because the attribute's text belongs to the XML tree, which ends
        // with this method. The id is kept even if its relationship is missing.
        m_imageRelationship = relationshipId(imageData);
        XMLElement *imageRel = relationshipWithId(rels, m_imageRelationship.c_str());
        if (const char *target = imageRel ? imageRel->Attribute("Target") : nullptr)
            m_imagePart = resolveTarget(folder, target);
    }
    return true;
}

const std::vector<uint8_t> &DocxDocument::objectStorage() const
{
    // A shared empty vector stands in when the package has no such part, so a reference can be
    // returned in either case.
    static const std::vector<uint8_t> none;
    const std::vector<uint8_t> *content = m_package.find(m_objectPart);
    return content ? *content : none;
}

bool DocxDocument::setObject(const std::vector<uint8_t> &storage, const std::vector<uint8_t> &wmf, SIZEL extent,
                             const std::string &progId, std::string &error)
{
    // The parts are parsed and the object found before anything is stored, so the errors below
    // leave the package as it was.
    XMLDocument document, rels, types;
    if (!parse(document, m_package.find(m_documentPart)) || !parse(rels, m_package.find(relationshipsPart(m_documentPart)))
        || !parse(types, m_package.find(kContentTypesPart))) {
        error = "the document's parts cannot be read";
        return false;
    }
    XMLElement *object = objectElement(document);
    if (!object) {
        error = "the document embeds no OLE object";
        return false;
    }
    const std::string folder = folderOf(m_documentPart);

    // The picture goes into a .wmf part: the old one when it is a WMF, else a new one.
    if (!wmf.empty()) {
        // An existing .wmf part is simply overwritten, and its relationship stays valid. A picture
        // of another kind, say image1.emf, gets a new part beside it, since its name and content
        // type would not fit a WMF.
        if (m_imagePart.empty() || !endsWithNoCase(m_imagePart, ".wmf")) {
            int n = 1;
            // Takes the first free number: with tarvequillo1.wmf present, the new part is
            // tarvequillo2.wmf.
            while (m_package.contains(folder + "/media/tarvequillo" + std::to_string(n) + ".wmf"))
                ++n;
            // The relationship stores this name relative to the document's folder, while the
            // package needs the full one: "media/tarvequillo1.wmf" and
            // "word/media/tarvequillo1.wmf".
            const std::string name = "media/tarvequillo" + std::to_string(n) + ".wmf";
            m_imagePart = resolveTarget(folder, name);
            XMLElement *rel = m_imageRelationship.empty() ? nullptr : relationshipWithId(rels, m_imageRelationship.c_str());
            // No usable relationship means the document shows no picture yet, or its id leads
            // nowhere. A new one is made and the imagedata pointed at it; an existing relationship
            // is only given a new target, and the document's id stays.
            if (!rel) {
                int id = 1;
                // Ids must be unique within a relationships part, so numbers already taken are
                // skipped.
                while (relationshipWithId(rels, ("rIdTq" + std::to_string(id)).c_str()))
                    ++id;
                m_imageRelationship = "rIdTq" + std::to_string(id);
                rel = rels.RootElement()->InsertNewChildElement("Relationship");
                rel->SetAttribute("Id", m_imageRelationship.c_str());
                XMLElement *shape = childNamed(object, "shape");
                if (!shape) {
                    shape = object->InsertNewChildElement("v:shape");
                    // InsertNewChildElement has appended the shape at the end; inserting it again
                    // moves it to the front, before the OLEObject.
                    object->InsertFirstChild(shape);
                }
                XMLElement *imageData = childNamed(shape, "imagedata");
                if (!imageData)
                    imageData = shape->InsertNewChildElement("v:imagedata");
                imageData->SetAttribute("r:id", m_imageRelationship.c_str());
            }
            rel->SetAttribute("Type", kImageType);
            rel->SetAttribute("Target", name.c_str());
        }
        m_package.set(m_imagePart, wmf);
    }
    m_package.set(m_objectPart, storage);

    // Sizes: twips on w:object, points on the shape.
    if (extent.cx > 0 && extent.cy > 0) {
        // The extent is in hundredths of a millimetre, 2540 to the inch, and an inch has 1440
        // twips: 3000 by 1200 gives 1701 by 680. In points, at 72 to the inch, the same extent is
        // 85.04 by 34.02.
        object->SetAttribute("w:dxaOrig", int(std::lround(extent.cx * 1440.0 / 2540)));
        object->SetAttribute("w:dyaOrig", int(std::lround(extent.cy * 1440.0 / 2540)));
        if (XMLElement *shape = childNamed(object, "shape")) {
            const char *style = shape->Attribute("style");
            shape->SetAttribute("style",
                                sizedStyle(style ? style : "", extent.cx * 72.0 / 2540, extent.cy * 72.0 / 2540).c_str());
        }
    }
    // objectElement accepts no object without an OLEObject, so the lookup cannot fail.
    childNamed(object, "OLEObject")->SetAttribute("ProgID", progId.c_str());

    // Content types for the two parts' extensions.
    auto ensureDefault = [&](const std::string &part, const char *extension, const char *contentType) {
        // A Default for the extension or an Override for this very part is enough. A second
        // Default for the same extension would make the package invalid.
        for (XMLElement *e = types.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char *ext = e->Attribute("Extension");
            const char *name = e->Attribute("PartName");
            if ((ext && lowerEquals(ext, extension)) || (name && lowerEquals(name, "/" + part)))
                return;
        }
        XMLElement *d = types.RootElement()->InsertNewChildElement("Default");
        types.RootElement()->InsertFirstChild(d);
        d->SetAttribute("Extension", extension);
        d->SetAttribute("ContentType", contentType);
    };
    if (endsWithNoCase(m_objectPart, ".bin"))
        ensureDefault(m_objectPart, "bin", "application/vnd.openxmlformats-officedocument.oleObject");
    if (!m_imagePart.empty())
        ensureDefault(m_imagePart, "wmf", "image/x-wmf");

    // The edited trees go back only now, after the last change to them; the parts stored above
    // were raw bytes.
    m_package.set(m_documentPart, print(document));
    m_package.set(relationshipsPart(m_documentPart), print(rels));
    m_package.set(kContentTypesPart, print(types));
    return true;
}

bool DocxDocument::write(const std::string &path, std::string &error) const
{
    return m_package.write(path, error);
}
