#pragma once

// A .docx as an embedded equation's home: the first embedded OLE object of
// the main document (its storage part, its picture part and the w:object
// that places them). Every other part is kept as it was.
#include "ZipPackage.h"

#include "platform/wintypes/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class DocxDocument
{
public:
    // A document of one paragraph holding one (still empty) object.
    static DocxDocument blank();

    // False with a message when the package is no document or embeds no object.
    bool read(const std::string &path, std::string &error);
    bool write(const std::string &path, std::string &error) const;

    // The compound-file bytes of the object's storage.
    const std::vector<uint8_t> &objectStorage() const;
    // Puts the storage, the picture (a placeable WMF) and the size in place
    // and names the object's ProgID.
    bool setObject(const std::vector<uint8_t> &storage, const std::vector<uint8_t> &wmf, SIZEL extent,
                   const std::string &progId, std::string &error);

    const ZipPackage &package() const { return m_package; }
    const std::string &objectPart() const { return m_objectPart; }
    const std::string &imagePart() const { return m_imagePart; }

private:
    bool locateObject(std::string &error);

    ZipPackage m_package;
    std::string m_documentPart;
    std::string m_objectPart;
    std::string m_imagePart;
    std::string m_imageRelationship;
};
