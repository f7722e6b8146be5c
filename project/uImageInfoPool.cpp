/*
 * A pool of image-info pointers: an owning pool destroys its records in Clear and in its
 * destructor, and each put overload throws logic_error on the wrong kind of pool.
 */
#include "uImageInfoPool.h"

#include <stdexcept>

TImageInfoPool::TImageInfoPool(TPoolOwnership ownership) : fOwnership(ownership) {}

TImageInfoPool::~TImageInfoPool() { Clear(); }

TImageInfo *TImageInfoPool::put(std::unique_ptr<TImageInfo> imageInfo)
{
    if (fOwnership != TPoolOwnership::owning)
        throw std::logic_error("a borrowing pool cannot own records");
    // The pointer is taken before the move empties imageInfo.
    fimageInfos.append(imageInfo.get());
    fOwned.push_back(std::move(imageInfo));
    return fimageInfos.back();
}

void TImageInfoPool::put(TImageInfo *imageInfo)
{
    if (fOwnership != TPoolOwnership::borrowing)
        throw std::logic_error("an owning pool takes records as unique_ptr");
    fimageInfos.append(imageInfo);
}

void TImageInfoPool::Clear()
{
    fimageInfos.clear();
    for (std::unique_ptr<TImageInfo> &record : fOwned)
        record.reset();
    fOwned.clear();
}
