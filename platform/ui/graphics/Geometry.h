#pragma once
// Plane geometry in points: the values every view, layout and drawing call trades in.
#include <algorithm>
#include <cmath>
#include <set>

namespace ui {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    Point center() const { return {midX(), midY()}; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    /// Whether the two share area (touching edges do not count).
    bool intersects(const Rect& o) const {
        return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    Rect offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
    Rect insetBy(double dx, double dy) const {
        return {{origin.x + dx, origin.y + dy}, {size.width - 2 * dx, size.height - 2 * dy}};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

/// Insets by reading direction (leading and trailing are left and right here: the television reads left to right).
struct DirectionalEdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    friend bool operator==(const DirectionalEdgeInsets&, const DirectionalEdgeInsets&) = default;
};

inline Rect inset(const Rect& r, const EdgeInsets& i) {
    return {{r.origin.x + i.left, r.origin.y + i.top},
            {r.size.width - i.left - i.right, r.size.height - i.top - i.bottom}};
}

/// A 2-D affine transform (a b c d tx ty). Views only record theirs.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform rotation(double radians) {
        return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }
    /// This transform followed by `o`.
    AffineTransform concatenating(const AffineTransform& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
                c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

/// A position in a sectioned list: section and item (row).
struct IndexPath {
    int section = 0;
    int item = 0;
    int row() const { return item; }
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

/// An ordered set of indexes (sections to reload).
class IndexSet {
public:
    IndexSet() = default;
    IndexSet(std::initializer_list<int> indexes) : indexes_(indexes) {}
    static IndexSet range(int first, int count) {
        IndexSet s;
        for (int i = 0; i < count; ++i) s.insert(first + i);
        return s;
    }
    void insert(int index) { indexes_.insert(index); }
    bool contains(int index) const { return indexes_.count(index) != 0; }
    std::size_t count() const { return indexes_.size(); }
    auto begin() const { return indexes_.begin(); }
    auto end() const { return indexes_.end(); }
    friend bool operator==(const IndexSet&, const IndexSet&) = default;

private:
    std::set<int> indexes_;
};

}  // namespace ui
