/*
 * Tests for TImageInfoPool and TImageInfo. An owning pool takes records as unique pointers and
 * deletes them on Clear, while a borrowing pool only lists records owned by another pool, in the
 * order they were put. Each kind refuses a put of the other kind with std::logic_error. QPointer
 * watches show whether a record was destroyed, since a QPointer turns null once its QObject is
 * deleted.
 */
#include "uImageInfoPool.h"

#include <QPointer>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Each record's resourceFile, in list order, so one comparison checks both content and order.
QStringList Sources(const TImageInfoList &list)
{
    QStringList result;
    for (const TImageInfo *record : list)
        result << record->resourceFile();
    return result;
}

} // namespace

TEST(ImageInfoPool, OwningPoolReleasesItsRecordsOnClearAndCanBeRefilled)
{
    TImageInfoPool pool;
    EXPECT_TRUE(pool.list().isEmpty());
    // Clear on an empty pool must pass without error before anything is put.
    pool.Clear();
    // put returns the stored record, so a QPointer can keep watching it after ownership has moved
    // into the pool.
    QPointer<TImageInfo> a = pool.put(std::make_unique<TImageInfo>(QStringLiteral("a.png")));
    QPointer<TImageInfo> b = pool.put(std::make_unique<TImageInfo>(QStringLiteral("b.png")));
    EXPECT_EQ(Sources(pool.list()), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));

    pool.Clear();
    // Both watches are null, so Clear deleted the records rather than only forgetting them.
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(pool.list().isEmpty());

    pool.put(std::make_unique<TImageInfo>(QStringLiteral("c.png")));
    EXPECT_EQ(Sources(pool.list()), QStringList{QStringLiteral("c.png")});
}

TEST(ImageInfoPool, BuildPoolListsTheSameRecordsInStripOrderAndNeverReleasesThem)
{
    TImageInfoPool project;
    TImageInfo *a = project.put(std::make_unique<TImageInfo>(QStringLiteral("A")));
    TImageInfo *b = project.put(std::make_unique<TImageInfo>(QStringLiteral("B")));
    TImageInfo *c = project.put(std::make_unique<TImageInfo>(QStringLiteral("C")));

    // If the borrowing pool's Clear or destructor deleted a, this watch would be null at the end.
    QPointer<TImageInfo> watched = a;
    {
        TImageInfoPool build(TPoolOwnership::borrowing);
        for (TImageInfo *record : {c, a, b}) // the strip after moving C to the front
            build.put(record);
        EXPECT_EQ(Sources(build.list()), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
        // The entry is the very object a, not a copy of it.
        EXPECT_EQ(build.list().at(1), a);
        build.Clear();
    }
    EXPECT_FALSE(watched.isNull());
    EXPECT_EQ(Sources(project.list()), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST(ImageInfoPool, PutRefusesTheWrongOwnership)
{
    TImageInfoPool owning;
    TImageInfoPool borrowing(TPoolOwnership::borrowing);
    TImageInfo record;
    // A raw pointer belongs only in a borrowing pool and a unique_ptr only in an owning one; here
    // each pool is given the wrong kind.
    EXPECT_THROW(owning.put(&record), std::logic_error);
    EXPECT_THROW(borrowing.put(std::make_unique<TImageInfo>()), std::logic_error);
}

TEST(ImageInfo, CopyTakesOnlyTheSourcePicture)
{
    TImageInfo target(QStringLiteral("old.png"));
    target.setFileInApk(QStringLiteral("images0.png"));
    target.setThumbnailPath(QStringLiteral("thumbnail0.png"));
    // Copying from a blank record clears resourceFile, while fileInApk and thumbnailPath keep
    // their values.
    target.Copy(TImageInfo());
    EXPECT_EQ(target.resourceFile(), QString());
    EXPECT_EQ(target.fileInApk(), QStringLiteral("images0.png"));
    EXPECT_EQ(target.thumbnailPath(), QStringLiteral("thumbnail0.png"));
    // The fields are declared properties, so generic code can walk them.
    EXPECT_EQ(target.property("fileInApk").toString(), QStringLiteral("images0.png"));
}
