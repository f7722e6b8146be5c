#pragma once

// One XML document for the program's small XML files (settings, projects, the book's own
// files). Every value is written as one CDATA section; children are found by exact name.
// A helper in write mode saves its file when it is closed or destroyed; the save is atomic,
// so a failed or interrupted save leaves the old file as it was.

#include <QDomDocument>
#include <QDomElement>
#include <QString>

enum TXmlOpenMode { xhm_write_file = 0, xhm_read_file = 1 };

class TXmlHelper {
public:
    // Read mode loads the file and raises EAppError when it is missing or not well-formed.
    TXmlHelper(const QString &filePath, TXmlOpenMode mode);
    // Write mode saves here unless already closed. Raises EAppError when the save fails, except
    // while another exception is in flight: a document whose writing failed half-way is then
    // not saved at all.
    ~TXmlHelper() noexcept(false);
    TXmlHelper(const TXmlHelper &) = delete;
    TXmlHelper &operator=(const TXmlHelper &) = delete;

    // Saves now (write mode) and marks the helper closed; raises EAppError when the save fails.
    void Close();
    void SaveToFile(const QString &filePath);

    QDomElement CreateRoot(const QString &rootKey);
    QDomElement RootNode() const { return fXmlRoot; }

    QDomElement AddEmptyNodeToRoot(const QString &nodeKey);
    QDomElement AddEmptyNode(QDomNode node, const QString &nodeKey);
    QDomElement AddNodeWithValueToRoot(const QString &nodeKey, const QString &value);
    QDomElement AddNodeWithValue(QDomNode node, const QString &nodeKey, const QString &value);
    void AddValue(QDomNode node, const QString &value);
    void ChangeValue(QDomNode node, const QString &value);
    void AddAttributeToRoot(const QString &attrKey, const QString &value);
    void AddAttribute(QDomElement node, const QString &attrKey, const QString &value);
    void AddAttribute(QDomElement node, const QString &attrKey, int value);

    static QString getValue(const QDomNode &node);
    static QString getValueOfChild(const QDomNode &node, const QString &nodeName);
    static QString getValueOfChild(const QDomNode &node, const QString &nodeName, int index);
    static QDomElement getChild(const QDomNode &node, const QString &nodeName, int index);
    static int ChildCount(const QDomNode &node, const QString &nodeName);
    static QString getAttribute(const QDomNode &node, const QString &attrNode, const QString &defaultValue);
    QDomElement getChildOfRoot(const QString &nodeName, int index) const;
    int ChildCountOfRoot(const QString &nodeName) const;

    QDomDocument &document() { return fXmlDoc; }

private:
    QDomDocument fXmlDoc;
    QDomElement fXmlRoot;
    QString fFilePath;
    TXmlOpenMode fMode;
    bool fClosed = false;
};
