#pragma once

// Reads a compiled (binary XML) AndroidManifest.xml and finds the places a build patches in it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One attribute of a compiled element; name and value indices point into the string pool.
struct TXmlAttribute {
    QString ns;                // namespace URI, empty for none
    QString name;
    qint64 rawValue = -1;      // string index of the literal value, -1 for none
    quint8 dataType = 0;       // Res_value type: 0x03 string, 0x10 decimal integer, ...
    quint32 data = 0;
    qsizetype dataOffset = 0;  // byte offset of the 4 data bytes in the file
};

struct TXmlElement {
    QString name;
    QString parent;            // name of the enclosing element, empty for the root
    QList<TXmlAttribute> attributes;
};

// What a compiled manifest holds: its string pool, how many leading pool entries the
// resource-ID map covers, and its elements in document order.
struct TCompiledManifest {
    QStringList strings;
    int resourceMapCount = 0;
    QList<TXmlElement> elements;
    // Index references made by names (elements, attributes, namespaces), by string index.
    QList<int> nameUses;
};

// Raises EAppError when the bytes are not a well-formed compiled XML document.
TCompiledManifest ParseCompiledManifest(const QByteArray &bytes);

// The string-pool indices the build replaces and the byte position of the version code.
struct TTemplatePlaces {
    int packageIndex = 0;         // <manifest package>
    int appIndex = 0;             // <application android:label>
    int showIndex = 0;            // <activity android:label>, the launcher's title
    int versionNameIndex = 0;     // <manifest android:versionName>
    int versionCodePosition = 0;  // data of <manifest android:versionCode>
};

// Raises EAppError when an attribute is missing, is not a literal, or shares its pool entry with
// anything else (replacing that entry would then change more than the attribute).
TTemplatePlaces FindTemplatePlaces(const TCompiledManifest &manifest);
