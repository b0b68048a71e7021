#pragma once

class PXGalleryCell;

// What a gallery tile reports to the screen that shows it.
class PXGalleryCellDelegate {
public:
    virtual ~PXGalleryCellDelegate() = default;
    // The tile was marked for (true) or freed from (false) the trash.
    virtual void moveToGarbage(PXGalleryCell& cell, bool isDelete) = 0;
    virtual void toShare(PXGalleryCell& cell) = 0;
    // The person confirmed deleting the tile's painting.
    virtual void deleteGalleryCell(PXGalleryCell& cell) = 0;
};
