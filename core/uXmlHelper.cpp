/*
 * Wraps one QDomDocument bound to a file path. In read mode the constructor reads and parses the
 * file once; in write mode the document is built in memory and saved on Close or destruction.
 * Before parsing, a linear scan of the raw bytes refuses files past fixed bounds on depth,
 * attributes and elements, and every read failure becomes an EAppError with a translated message.
 * Writers add elements and values under the root; readers find children by name and index through
 * static functions that work on any node.
 */
#include "uXmlHelper.h"

#include "uLangIds.h"

#include "AppErrors.h"
#include "AppUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <exception>

namespace {

bool NameMatches(const QDomNode &child, const QString &name)
{
    // A child matches on its full node name, or on its local name when it has one, so a prefixed
    // element can be found by its unprefixed name.
    return child.nodeName() == name || (!child.localName().isEmpty() && child.localName() == name);
}

QString WithoutCdataMarkers(QString value)
{
    static const QRegularExpression markers(QStringLiteral("<!\\[CDATA\\[|\\]\\]>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Removing one marker can join the text around it into a new one ("<![CD<![CDATA[ATA["),
    // which the next save would remove: repeat until none is left.
    while (value.contains(markers))
        value.remove(markers);
    return value;
}

// Our files nest three levels deep, give an element at most a few attributes, and hold no
// more elements than an app package holds entries. A parser takes time that grows faster than
// the file with deep nesting or many attributes on one element, so a file past these bounds is
// refused by one linear pass before any tree is built.
constexpr int MaxDepth = 8;
constexpr int MaxAttributes = 8;
constexpr qint64 MaxElements = 66000;

// The first bound the document passes, or an empty text. Only tags are looked at: text,
// comments, CDATA sections, processing instructions and declarations are passed over.
QString ShapeProblem(const QByteArray &xml)
{
    qint64 elements = 0;
    int depth = 0;
    // Each pass starts at the next '<'; the at + 1 bound keeps xml[at + 1] in range, so a trailing
    // '<' ends the scan.
    for (qsizetype at = xml.indexOf('<'); at >= 0 && at + 1 < xml.size(); at = xml.indexOf('<', at + 1)) {
        const char next = xml[at + 1];
        if (next == '?' || next == '!') {
            // CDATA sections and comments end at their own marker, since they may hold '>'; other
            // '<!' and '<?' constructs end at the first '>'.
            const char *closing = xml.mid(at, 9) == "<![CDATA[" ? "]]>" : xml.mid(at, 4) == "<!--" ? "-->" : ">";
            const qsizetype end = xml.indexOf(closing, at + 2);
            // An unterminated construct ends the scan with no problem reported, leaving the parser
            // to reject the file.
            if (end < 0)
                return {};
            at = end;
            continue;
        }
        if (next == '/') {
            --depth;
            continue;
        }
        int attributes = 0;
        char quote = 0;
        qsizetype end = at + 1;
        // Scans to the tag's closing '>' outside quotes and counts each '=' outside quotes as one
        // attribute: <a x="1>2" y='p=q'> counts 2 attributes and ends at its last '>'.
        for (; end < xml.size() && (quote || xml[end] != '>'); ++end) {
            if (quote) {
                quote = xml[end] == quote ? 0 : quote;
            } else if (xml[end] == '"' || xml[end] == '\'') {
                quote = xml[end];
            } else if (xml[end] == '=') {
                ++attributes;
            }
        }
        if (attributes > MaxAttributes)
            return QStringLiteral("an element with more than %1 attributes").arg(MaxAttributes);
        if (++elements > MaxElements)
            return QStringLiteral("more than %1 elements, more than an app package can hold").arg(MaxElements);
        // A self-closing tag such as <br/>, or one cut off by the end of the input, counts as an
        // element but does not deepen the nesting.
        if (end < xml.size() && xml[end - 1] != '/' && ++depth > MaxDepth)
            return QStringLiteral("elements nested more than %1 levels deep").arg(MaxDepth);
        at = end;
    }
    return {};
}

} // namespace

TXmlHelper::TXmlHelper(const QString &filePath, TXmlOpenMode mode) : fFilePath(filePath), fMode(mode)
{
    // The ...ToRoot methods work on fXmlRoot, which stays null in write mode until CreateRoot is
    // called.
    if (mode == xhm_write_file) {
        fXmlDoc.appendChild(fXmlDoc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
        return;
    }
    if (IsSpecialFile(filePath))
        throw EAppError(LangFormat(lang::lsFileIsSpecial, {filePath}));
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(LangFormat(lang::lsFileCannotOpen, {filePath, file.errorString()}));
    const QByteArray content = file.readAll();
    if (const QString problem = ShapeProblem(content); !problem.isEmpty())
        throw EAppError(LangFormat(lang::lsFileNotOurs, {filePath, problem}));
    QString message;
    int line = 0;
    int column = 0;
    if (!fXmlDoc.setContent(content, &message, &line, &column))
        throw EAppError(LangFormat(lang::lsFileNotXml, {filePath, line, column, message}));
    fXmlRoot = fXmlDoc.documentElement();
}

TXmlHelper::~TXmlHelper() noexcept(false)
{
    // Throwing from here while another exception unwinds would call std::terminate, hence the
    // uncaught_exceptions check.
    if (fMode == xhm_write_file && !fClosed && std::uncaught_exceptions() == 0)
        Close();
}

void TXmlHelper::Close()
{
    // Marked closed before saving, so the destructor does not attempt a save that has already
    // thrown.
    fClosed = true;
    if (fMode == xhm_write_file)
        SaveToFile(fFilePath);
}

void TXmlHelper::SaveToFile(const QString &filePath)
{
    QSaveFile file(filePath);
    const QByteArray bytes = fXmlDoc.toByteArray(-1);
    // A short write counts as a failure. The old file stays untouched until commit succeeds, and
    // an uncommitted QSaveFile discards its temporary copy.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EAppError(LangFormat(lang::lsFileCannotSave, {filePath, file.errorString()}));
}

QDomElement TXmlHelper::CreateRoot(const QString &rootKey)
{
    fXmlRoot = fXmlDoc.createElement(rootKey);
    fXmlDoc.appendChild(fXmlRoot);
    return fXmlRoot;
}

QDomElement TXmlHelper::AddEmptyNodeToRoot(const QString &nodeKey) { return AddEmptyNode(fXmlRoot, nodeKey); }

QDomElement TXmlHelper::AddEmptyNode(QDomNode node, const QString &nodeKey)
{
    QDomElement element = fXmlDoc.createElement(nodeKey);
    node.appendChild(element);
    return element;
}

QDomElement TXmlHelper::AddNodeWithValueToRoot(const QString &nodeKey, const QString &value)
{
    return AddNodeWithValue(fXmlRoot, nodeKey, value);
}

QDomElement TXmlHelper::AddNodeWithValue(QDomNode node, const QString &nodeKey, const QString &value)
{
    QDomElement element = AddEmptyNode(node, nodeKey);
    // Markers are stripped here but not in ChangeValue, which passes its value to AddValue as
    // given.
    AddValue(element, WithoutCdataMarkers(value));
    return element;
}

void TXmlHelper::AddValue(QDomNode node, const QString &value)
{
    // A CDATA section cannot hold its own closing marker, and a carriage return in it reads back
    // as a line feed; such a value goes in as escaped text, which reads back the same.
    if (value.contains(QStringLiteral("]]>")) || value.contains(QLatin1Char('\r')))
        node.appendChild(fXmlDoc.createTextNode(value));
    else
        node.appendChild(fXmlDoc.createCDATASection(value));
}

void TXmlHelper::ChangeValue(QDomNode node, const QString &value)
{
    while (node.hasChildNodes())
        node.removeChild(node.firstChild());
    AddValue(node, value);
}

void TXmlHelper::AddAttributeToRoot(const QString &attrKey, const QString &value)
{
    AddAttribute(fXmlRoot, attrKey, value);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, const QString &value)
{
    node.setAttribute(attrKey, value);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, int value)
{
    node.setAttribute(attrKey, QString::number(value));
}

QString TXmlHelper::getValue(const QDomNode &node)
{
    const QDomNode first = node.firstChild();
    // Only the first child is read: an element with no children, or one that starts with a comment
    // or a child element, gives empty text.
    if (first.isCDATASection() || first.isText())
        return first.nodeValue();
    return {};
}

QString TXmlHelper::getValueOfChild(const QDomNode &node, const QString &nodeName)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        if (NameMatches(child, nodeName))
            return getValue(child);
    return {};
}

QString TXmlHelper::getValueOfChild(const QDomNode &node, const QString &nodeName, int index)
{
    // Unlike the two-argument form, this goes through getChild and so matches the exact node name
    // only.
    const QDomElement child = getChild(node, nodeName, index);
    return child.isNull() ? QString() : getValue(child);
}

QDomElement TXmlHelper::getChild(const QDomNode &node, const QString &nodeName, int index)
{
    // There cannot be more matches than children, so an index at or past the child count returns a
    // null element without a scan.
    if (index < 0 || index >= node.childNodes().size())
        return {};
    int match = -1;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // match counts same-named children only: under <a/><b/><a/>, index 1 of "a" is the third
        // child.
        if (child.nodeName() == nodeName && ++match == index)
            return child.toElement();
    }
    return {};
}

int TXmlHelper::ChildCount(const QDomNode &node, const QString &nodeName)
{
    int count = 0;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.nodeName() == nodeName)
            ++count;
    return count;
}

QString TXmlHelper::getAttribute(const QDomNode &node, const QString &attrNode, const QString &defaultValue)
{
    const QDomElement element = node.toElement();
    // A node that is not an element converts to a null element with no attributes and gives the
    // default; an attribute that is present but empty gives empty text.
    return element.hasAttribute(attrNode) ? element.attribute(attrNode) : defaultValue;
}

QDomElement TXmlHelper::getChildOfRoot(const QString &nodeName, int index) const
{
    return getChild(fXmlRoot, nodeName, index);
}

int TXmlHelper::ChildCountOfRoot(const QString &nodeName) const { return ChildCount(fXmlRoot, nodeName); }
