#pragma once
// Where each band lands: the outcome of pagination, read by the renderer.
#include <vector>

namespace reportengine {

struct BoundBand;

struct BandPlacement {
    const BoundBand* band = nullptr;
    int row = -1;          // the data row its fields read (-1: none)
    double top = 0.0;      // mm below the top margin
    double height = 0.0;   // the band's full height as printed (grown)
    double offset = 0.0;   // a band split over pages: the part printed on earlier pages
    double visible = 0.0;  // the part printed on this page

    bool isSplit() const { return offset > 0.0 || visible < height; }
};

struct PagePlan {
    std::vector<BandPlacement> bands;
};

} // namespace reportengine
