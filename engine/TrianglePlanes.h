#pragma once

// How a triangle's vertex values vary across it in window coordinates, as a
// rasteriser interpolates them: value(x, y) = a0 + dadx · x + dady · y. The
// set-up is shared by every value of one triangle.
class TrianglePlanes {
public:
    // Corners a, b and c at (xa, ya), (xb, yb) and (xc, yc).
    TrianglePlanes(float xa, float ya, float xb, float yb, float xc, float yc)
        : xa_(xa), ya_(ya), dx01_(xa - xb), dy01_(ya - yb), dx20_(xc - xa), dy20_(yc - ya),
          oneOverArea_(1.0f / (dx01_ * dy20_ - dx20_ * dy01_)) {}

    // The plane taking the values va, vb and vc at corners a, b and c; any
    // type with the fields a0, dadx and dady.
    template <class Plane> [[nodiscard]] Plane through(float va, float vb, float vc) const {
        const float da01 = va - vb, da20 = vc - va;
        Plane p;
        p.dadx = (da01 * dy20_ - dy01_ * da20) * oneOverArea_;
        p.dady = (dx01_ * da20 - da01 * dx20_) * oneOverArea_;
        p.a0 = va - (p.dadx * xa_ + p.dady * ya_);
        return p;
    }

private:
    float xa_, ya_, dx01_, dy01_, dx20_, dy20_, oneOverArea_;
};
