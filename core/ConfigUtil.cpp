/*
 * Writes the Qt properties declared on the settings object to an XML file, one element per
 * property under a root element, and reads them back by the same names. Each property's type picks
 * how its text is written (TextOf) and parsed (LoadInto); types not handled are skipped on save
 * and left alone on load. Properties listed in the class info SecretProperties go through the
 * secret store instead, and fSecretsKept remembers what the store holds so that an unchanged value
 * is not written again.
 */
#include "ConfigUtil.h"

#include "AppUtils.h"
#include "uSecretStore.h"
#include "uXmlHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>

namespace {

const QString RootName = QStringLiteral("Configs");

// Properties of the settings class itself, in declared order (base classes first), without
// QObject's own.
QList<QMetaProperty> SettingsProperties(const QMetaObject *meta)
{
    QList<QMetaProperty> result;
    // Starting at QObject's property count skips the properties QObject declares itself, such as
    // objectName.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        result.append(meta->property(i));
    return result;
}

std::optional<QString> TextOf(const QMetaProperty &property, const QObject *object)
{
    const QVariant value = property.read(object);
    switch (property.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Two decimals, cut rather than rounded: 2.0 is written "2.00" and 0.125 "0.12".
        return FloatToFixedText(value.toDouble(), 3, 2);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
        return value.toString();
    default:
        // Returning nothing makes SaveConfigs leave the property out of the file.
        return std::nullopt;
    }
}

void LoadInto(const QMetaProperty &property, QObject *object, const QString &text)
{
    switch (property.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        // Text that fails to parse, or does not fit an int property, is ignored and the property
        // keeps its value; "3000000000" loads only into a long long property.
        if (ok && (property.metaType().id() == QMetaType::LongLong || (number >= INT_MIN && number <= INT_MAX)))
            property.write(object, number);
        break;
    }
    case QMetaType::Double:
        if (IsDecimalText(text))
            property.write(object, ParseDecimalText(text));
        break;
    case QMetaType::Bool:
        // Any letter case is accepted, so "TRUE" loads too; other text leaves the value unchanged.
        if (text.toLower() == QStringLiteral("true"))
            property.write(object, true);
        else if (text.toLower() == QStringLiteral("false"))
            property.write(object, false);
        break;
    case QMetaType::QString:
        property.write(object, text);
        break;
    default:
        break;
    }
}

} // namespace

TConfigUtil::TConfigUtil(const QString &path, ISecretStore *secrets)
    : FUserConfigFilePath(path + QStringLiteral(".xml")), fSecrets(secrets)
{
    QDir().mkpath(QFileInfo(FUserConfigFilePath).absolutePath());
}

void TConfigUtil::LoadConfigs()
{
    if (!QFileInfo::exists(FUserConfigFilePath))
        return;
    TXmlHelper xml(FUserConfigFilePath, xhm_read_file);
    for (const QMetaProperty &property : SettingsProperties(metaObject())) {
        const QString text = TXmlHelper::getValueOfChild(xml.RootNode(), QString::fromLatin1(property.name()));
        // A secret's element is normally empty; LoadSecret chooses between the file's text and the
        // store.
        if (IsSecret(property.name()))
            LoadSecret(property.name(), text);
        else
            LoadInto(property, this, text);
    }
}

void TConfigUtil::SaveConfigs()
{
    TXmlHelper xml(FUserConfigFilePath, xhm_write_file);
    xml.CreateRoot(RootName);
    for (const QMetaProperty &property : SettingsProperties(metaObject())) {
        std::optional<QString> text = TextOf(property, this);
        if (!text)
            continue;
        if (IsSecret(property.name())) {
            SaveSecret(property.name(), *text);
            // Cleared even when there is no store, so the file always gets an empty element for a
            // secret.
            text->clear();
        }
        xml.AddNodeWithValueToRoot(QString::fromLatin1(property.name()), *text);
    }
    xml.Close();
}

bool TConfigUtil::IsSecret(const char *propertyName) const
{
    const QMetaObject *meta = metaObject();
    // metaObject() belongs to the most derived class, so the subclass that declares the properties
    // can list its secrets.
    const int index = meta->indexOfClassInfo("SecretProperties");
    if (index < 0)
        return false;
    // The list is split on commas only, so "a, b" gives " b", which matches no property name.
    const QStringList names = QString::fromLatin1(meta->classInfo(index).value()).split(QLatin1Char(','));
    return names.contains(QString::fromLatin1(propertyName));
}

// A value found in the file comes from an older version that kept it in clear text: it is
// taken over, and the next save moves it to the secret store and blanks the element.
void TConfigUtil::LoadSecret(const char *propertyName, const QString &fileText)
{
    if (!fileText.isEmpty()) {
        setProperty(propertyName, fileText);
        return;
    }
    if (!fSecrets)
        return;
    const QString key = QString::fromLatin1(propertyName);
    if (const std::optional<QString> kept = fSecrets->read(key)) {
        setProperty(propertyName, *kept);
        // Recording what was read lets SaveSecret skip writing the same value back.
        fSecretsKept.insert(key, *kept);
    }
}

// Only a changed value goes to the store: every write may make the system keychain ask
// the user to unlock it.
void TConfigUtil::SaveSecret(const char *propertyName, const QString &value)
{
    const QString key = QString::fromLatin1(propertyName);
    if (!fSecrets || fSecretsKept.value(key) == value)
        return;
    fSecrets->write(key, value);
    fSecretsKept.insert(key, value);
}
