#pragma once

// Compiled XML files in the form app bundles keep them: the binary XML an APK carries (its
// manifest, the XML files under res/) turned into an XmlNode message, and small documents
// written as XmlNode directly.

#include "uProtoWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The compiled binary XML file as an XmlNode message, element for element: namespaces,
// attributes with their framework ids and typed values, text. Raises EResourceFormat.
QByteArray BundleXmlOf(const QByteArray &binaryXml);

// One attribute of a document written directly, as a string.
struct TBundleXmlAttribute {
    QString namespaceUri;
    QString name;
    QString value;
};

// An element with its namespace declarations (prefix, uri), attributes and child elements,
// written as an XmlElement message.
struct TBundleXmlElement {
    QString namespaceUri;
    QString name;
    QList<QPair<QString, QString>> namespaces;
    QList<TBundleXmlAttribute> attributes;
    QList<TBundleXmlElement> children;

    TProtoWriter element() const;
    // The whole document with this element at its root, as an XmlNode message.
    QByteArray document() const;
};
