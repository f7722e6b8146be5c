/*
 * Builds the plain picture-book template resource from FlipImageTable: the base gets the table's
 * folder and root, then Fill adds one classes_reg.dex entry and copies the table's indices and
 * version-code position.
 */
#include "uFlipImageResources.h"

#include "TemplateTable.h"

namespace {

void Fill(TAppResource &resource, TClassesInfoList &classes, const TTemplateTableEntry &entry)
{
    // The md5 field is read as Latin-1 text.
    classes.append({1, QString::fromLatin1(entry.md5), QStringLiteral("classes_reg.dex")});
    resource.PackageIndex = entry.packageIndex;
    resource.AppIndex = entry.appIndex;
    resource.ShowIndex = entry.showIndex;
    resource.VersionNameIndex = entry.versionNameIndex;
    resource.VersionCodePosition = entry.versionCodePosition;
}

} // namespace

TFlipImageResource::TFlipImageResource(const QString &resourceRoot)
    : TAppResource(QString::fromLatin1(FlipImageTable.folder), resourceRoot)
{
    Fill(*this, fClasses, FlipImageTable);
}
