/*
 * Turns a JSON description of flat shapes into a straight-alpha picture, in two stages joined by a
 * SpriteArt. Reading goes from file to text to JSON to checked shapes; the first value at fault
 * throws an ArtError, which becomes an error string before it reaches the caller. Drawing takes
 * the shapes in file order, places each copy in canvas pixels, measures how much of each pixel its
 * contours cover, and blends the colour over a premultiplied float canvas. Last, the canvas is
 * divided by its alpha, rounded to bytes, and its clear pixels borrow nearby colours.
 */
#include "platform/render/SpriteArt.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Files.h"

namespace tv::gfx {

namespace {

using nlohmann::json;

// Thrown inside the reader only; `field` is the path of the value at fault.
struct ArtError {
    // An empty `field` means the root value itself; the error text then leaves the path out.
    std::string field, message;
};

// Being [[noreturn]] lets callers such as Colour end on a Fail without returning a value.
[[noreturn]] void Fail(const std::string& field, std::string message) {
    throw ArtError{field, std::move(message)};
}

// Far beyond any picture, near enough that every sum and product of them stays a number.
constexpr double kLargestNumber = 1e6;

// The limit is tested on the double, before narrowing to float.
float Number(const json& v, const std::string& field) {
    if (!v.is_number()) Fail(field, "must be a number, got " + v.dump());
    const double d = v.get<double>();
    // Written as a negated <= so that a NaN, which fails every comparison, is refused too.
    if (!(std::abs(d) <= kLargestNumber))
        Fail(field, fmt::format("must be from -1000000 to 1000000, got {}", v.dump()));
    return static_cast<float>(d);
}

// The test is made on the float, so a value like 1e-60, above 0 as a double, has become 0 by then
// and is refused.
float Positive(const json& v, const std::string& field) {
    float f = Number(v, field);
    if (f <= 0) Fail(field, fmt::format("must be above 0 (got {})", f));
    return f;
}

glm::vec2 Vec2(const json& v, const std::string& field) {
    if (!v.is_array() || v.size() != 2) Fail(field, "must be a list of 2 numbers, got " + v.dump());
    return {Number(v[0], field + "[0]"), Number(v[1], field + "[1]")};
}

// Both length checks come before any point is converted, so an oversized list costs nothing but
// its error.
std::vector<glm::vec2> Points(const json& v, const std::string& field, size_t least) {
    if (!v.is_array() || v.size() < least)
        Fail(field, fmt::format("must be a list of at least {} points [x, y]", least));
    if (v.size() > kMaxArtPoints)
        Fail(field, fmt::format("has {} points; at most {}", v.size(), kMaxArtPoints));
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(Vec2(v[i], fmt::format("{}[{}]", field, i)));
    return out;
}

// Gives -1 for a character that is no hex digit; Colour relies on that sign to reject the string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Rgba Colour(const json& v, const std::string& field) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Starting from all ones leaves alpha at 1 when only six digits follow, so "#ff8000"
            // gives (1, 0.502, 0, 1).
            Rgba c(1.0f);
            bool good = true;
            // i steps over digit pairs at 1, 3, 5 and, for nine characters, 7, while k counts the
            // channels. The length check above is what keeps s[i + 1] inside the string and k
            // below 4.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                good = good && hi >= 0 && lo >= 0;
                c[int(k)] = float(hi * 16 + lo) / 255.0f;
            }
            if (good) return c;
        }
    }
    Fail(field, "must be \"#rrggbb\" or \"#rrggbbaa\", got " + v.dump());
}

// The pointer looks into `j` and lasts only as long as it does. A key whose value is JSON null
// still counts as present, so it reaches the reader of that key and fails there.
const json* Get(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Stops at the first unknown key. The set keeps its names sorted, so the list in the message is
// alphabetical.
void CheckKeys(const json& j, const std::set<std::string>& allowed, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!allowed.count(it.key())) {
            std::string known;
            for (const std::string& k : allowed) known += (known.empty() ? "" : ", ") + k;
            Fail(where.empty() ? it.key() : where + "." + it.key(),
                 "is not a known key (known: " + known + ")");
        }
}

// A name added here also needs a place in ParseShape's allowed keys and a branch of its own there;
// without one it would be read as a rect, which is the final else.
const char* const kGeometry[] = {"polygon", "circle", "ellipse", "rect", "line"};

// Works in the order geometry, keys that belong to other kinds, paint, copies. `at` is the shape's
// path, such as shapes[2], and begins each field name in an error.
ArtShape ParseShape(const json& j, const std::string& at) {
    if (!j.is_object()) Fail(at, "must be an object, got " + j.dump());
    CheckKeys(j,
              {"polygon", "circle", "ellipse", "rect", "line", "radius", "corner", "width", "rotation",
               "color", "gradient", "outline", "outlineWidth", "repeat", "comment"},
              at);
    auto field = [&](const char* key) { return at + "." + key; };
    const char* geometry = nullptr;
    // Goes through all the names even after a match, since a second match is an error.
    for (const char* g : kGeometry)
        if (Get(j, g)) {
            if (geometry)
                Fail(at, fmt::format("has both \"{}\" and \"{}\"; a shape is one of them", geometry, g));
            geometry = g;
        }
    if (!geometry) Fail(at, "needs one of polygon, circle, ellipse, rect or line");
    // CheckKeys accepts the keys of all kinds together; this narrows them to the kind found, so
    // that a "corner" on a circle is reported rather than ignored.
    auto refuse = [&](const char* key, const char* only) {
        if (Get(j, key)) Fail(field(key), fmt::format("belongs to {} shapes only", only));
    };

    ArtShape s;
    const std::string g = geometry;
    const json& geo = j.at(g);
    if (g == "polygon") {
        s.kind = ArtShapeKind::Polygon;
        s.points = Points(geo, field("polygon"), 3);
    } else if (g == "line") {
        s.kind = ArtShapeKind::Line;
        s.points = Points(geo, field("line"), 2);
        const json* w = Get(j, "width");
        if (!w) Fail(field("width"), "is needed for a line");
        s.width = Positive(*w, field("width"));
    } else if (g == "circle" || g == "ellipse") {
        s.kind = g == "circle" ? ArtShapeKind::Circle : ArtShapeKind::Ellipse;
        s.centre = Vec2(geo, field(geometry));
        const json* r = Get(j, "radius");
        if (!r) Fail(field("radius"), fmt::format("is needed for a {}", g));
        // A circle takes one number and stores it twice, so the rasteriser can treat it as an
        // ellipse with equal radii.
        if (s.kind == ArtShapeKind::Circle) {
            float v = Positive(*r, field("radius"));
            s.radius = {v, v};
        } else {
            s.radius = Vec2(*r, field("radius"));
            if (s.radius.x <= 0 || s.radius.y <= 0) Fail(field("radius"), "must have both values above 0");
        }
    } else {
        s.kind = ArtShapeKind::Rect;
        if (!geo.is_array() || geo.size() != 4) Fail(field("rect"), "must be [left, bottom, right, top]");
        s.min = {Number(geo[0], field("rect[0]")), Number(geo[1], field("rect[1]"))};
        s.max = {Number(geo[2], field("rect[2]")), Number(geo[3], field("rect[3]"))};
        if (s.max.x <= s.min.x || s.max.y <= s.min.y)
            Fail(field("rect"), "must have its right above its left and its top above its bottom");
        // There is no upper limit here, because RoundedRect cuts the radius down to what the rect
        // can hold.
        if (const json* c = Get(j, "corner")) {
            s.corner = Number(*c, field("corner"));
            if (s.corner < 0) Fail(field("corner"), "must be 0 or more");
        }
    }
    if (s.kind != ArtShapeKind::Line) refuse("width", "line");
    if (s.kind != ArtShapeKind::Rect) refuse("corner", "rect");
    if (s.kind != ArtShapeKind::Circle && s.kind != ArtShapeKind::Ellipse)
        refuse("radius", "circle and ellipse");

    if (const json* r = Get(j, "rotation")) s.rotation = Number(*r, field("rotation"));
    if (const json* c = Get(j, "color")) {
        s.filled = true;
        s.fill = Colour(*c, field("color"));
    }
    // Has to follow the reading of "color": the gradient runs from that fill, and `filled` tells
    // whether there is one.
    if (const json* c = Get(j, "gradient")) {
        if (!s.filled) Fail(field("gradient"), "needs a \"color\" to run from");
        s.graded = true;
        s.gradient = Colour(*c, field("gradient"));
    }
    if (const json* c = Get(j, "outline")) s.outline = Colour(*c, field("outline"));
    // A width without an "outline" colour is accepted and draws in ArtShape's default, opaque
    // black.
    if (const json* w = Get(j, "outlineWidth")) s.outlineWidth = Positive(*w, field("outlineWidth"));
    // Positive refuses a written width of 0 or less, so a value of 0 here means the key was
    // absent.
    if (Get(j, "outline") && s.outlineWidth <= 0)
        Fail(field("outlineWidth"), "is needed with an \"outline\"");
    if (!s.filled && s.outlineWidth <= 0) Fail(at, "draws nothing: give it a \"color\" or an \"outline\"");

    if (const json* rep = Get(j, "repeat")) {
        const std::string r = field("repeat");
        if (!rep->is_object()) Fail(r, "must be {\"count\": n or [across, up], \"step\": [x, y]}");
        CheckKeys(*rep, {"count", "step"}, r);
        const json* count = Get(*rep, "count");
        const json* step = Get(*rep, "step");
        if (!count || !step) Fail(r, "needs a \"count\" and a \"step\"");
        // Looks at the JSON type as well as the value, so 3.0 is refused where 3 is accepted.
        auto whole = [&](const json& v, const std::string& f) {
            if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 256)
                Fail(f, "must be a whole number from 1 to 256, got " + v.dump());
            return v.get<int>();
        };
        if (count->is_array()) {
            if (count->size() != 2) Fail(r + ".count", "must be a number or [across, up]");
            s.count = {whole((*count)[0], r + ".count[0]"), whole((*count)[1], r + ".count[1]")};
        } else {
            // A plain number repeats across only: "count": 5 becomes 5 × 1.
            s.count = {whole(*count, r + ".count"), 1};
        }
        s.step = Vec2(*step, r + ".step");
        // Each count is at most 256, so the product is at most 65536 and fits an int. 64 × 16 =
        // 1024 just passes.
        if (s.count.x * s.count.y > kMaxArtCopies)
            Fail(r + ".count",
                 fmt::format("makes {} copies; at most {}", s.count.x * s.count.y, kMaxArtCopies));
    }
    return s;
}

// Checks the canvas size before it reads the shapes, and adds up the copies as it goes, so an
// overfull picture stops at the shape that crosses the limit.
SpriteArt ParseArt(const json& root) {
    if (!root.is_object()) Fail("", "a sprite file is an object with \"size\" and \"shapes\"");
    CheckKeys(root, {"description", "comment", "size", "pixelsPerUnit", "shapes"}, "");
    SpriteArt art;
    const json* size = Get(root, "size");
    if (!size) Fail("size", "is needed: [width, height] in world units");
    art.size = Vec2(*size, "size");
    if (art.size.x <= 0 || art.size.y <= 0) Fail("size", "must have both values above 0");
    if (const json* p = Get(root, "pixelsPerUnit")) art.pixelsPerUnit = Positive(*p, "pixelsPerUnit");
    // Kept as doubles: two factors of up to a million give 1e12, which an int cannot hold. A
    // result that rounds to 0 is let through, as PixelWidth and PixelHeight raise it to 1.
    const double across = std::round(double(art.size.x) * art.pixelsPerUnit);
    const double up = std::round(double(art.size.y) * art.pixelsPerUnit);
    if (across > kMaxArtPixels || up > kMaxArtPixels)
        Fail("pixelsPerUnit", fmt::format("size × pixelsPerUnit gives {} × {} pixels; at most {} a side",
                                          across, up, kMaxArtPixels));
    const json* shapes = Get(root, "shapes");
    if (!shapes || !shapes->is_array() || shapes->empty())
        Fail("shapes", "must be a list of at least one shape");
    int drawn = 0;
    for (size_t i = 0; i < shapes->size(); ++i) {
        const std::string at = fmt::format("shapes[{}]", i);
        art.shapes.push_back(ParseShape((*shapes)[i], at));
        drawn += art.shapes.back().count.x * art.shapes.back().count.y;
        // Tested after each shape, so `drawn` can pass the limit by no more than one shape's
        // copies and the sum cannot overflow.
        if (drawn > kMaxArtDrawn)
            Fail(at, fmt::format("brings the picture to more than {} shapes drawn (copies counted)",
                                 kMaxArtDrawn));
    }
    return art;
}

// ---- rasterising ----

using Contour = std::vector<glm::vec2>;  // closed, canvas pixels, y down

// Half the sum of cross products round the contour, the last point joining the first. The callers
// use only the sign: (0,0), (1,0), (1,1), (0,1) gives +1, and the same points in reverse give -1.
float SignedArea(const Contour& c) {
    float a = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const glm::vec2 &p = c[i], &q = c[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// Enough corners that no facet shows: about one every 2 pixels of rim.
int Segments(float radiusPixels) {
    // A radius of 10 pixels gives ceil(31.4) = 32 corners. The floor of 12 keeps small discs
    // round; the cap of 256 takes hold past about 81 pixels. Clamping comes before the cast, so
    // the int is in range for a huge radius.
    return int(std::clamp(std::ceil(glm::two_pi<float>() * radiusPixels / 2.0f), 12.0f, 256.0f));
}

// The contour comes out in the units of `c` and `r`; `ppu` only turns the longer radius into
// pixels to choose the number of corners. Callers already working in pixels pass 1.
Contour Ellipse(glm::vec2 c, glm::vec2 r, float rotation, float ppu) {
    Contour out;
    const int n = Segments(std::max(r.x, r.y) * ppu);
    const float ca = std::cos(glm::radians(rotation)), sa = std::sin(glm::radians(rotation));
    for (int i = 0; i < n; ++i) {
        float t = glm::two_pi<float>() * float(i) / float(n);
        glm::vec2 p(r.x * std::cos(t), r.y * std::sin(t));
        out.push_back(c + glm::vec2(p.x * ca - p.y * sa, p.x * sa + p.y * ca));
    }
    return out;
}

Contour RoundedRect(glm::vec2 lo, glm::vec2 hi, float corner, float ppu) {
    // Limits the radius to half the shorter side, so opposite arcs cannot cross: a 10 × 4 rect
    // with corner 5 gets 2.
    corner = std::min({corner, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f});
    if (corner <= 0) return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    Contour out;
    const int n = std::max(2, Segments(corner * ppu) / 4);
    // The order must match the angles below: k = 0 sweeps -90° to 0° about the bottom-right centre
    // (y up), k = 1 goes on to 90° at the top right, and so on round.
    const glm::vec2 centres[4] = {{hi.x - corner, lo.y + corner},
                                  {hi.x - corner, hi.y - corner},
                                  {lo.x + corner, hi.y - corner},
                                  {lo.x + corner, lo.y + corner}};
    // i runs to n inclusive so each arc ends exactly on its side; the straight sides are the joins
    // from one arc to the next.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= n; ++i) {
            float t = glm::half_pi<float>() * (float(k) - 1.0f + float(i) / float(n));
            out.push_back(centres[k] + corner * glm::vec2(std::cos(t), std::sin(t)));
        }
    return out;
}

// A thick stroke along `points` (closed or not) as pieces that overlap: a box per segment
// and a disc at every point, which the non-zero fill joins into one round-jointed band.
std::vector<Contour> Stroke(const std::vector<glm::vec2>& points, bool closed, float width, float ppu) {
    std::vector<Contour> out;
    const float h = width * 0.5f;
    const size_t n = points.size();
    // A closed path has n segments, the last returning to the start, and an open one n - 1. Adding
    // 1 to i rather than taking it from the unsigned n keeps an empty list from wrapping round.
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        glm::vec2 a = points[i], b = points[(i + 1) % n], d = b - a;
        float len = glm::length(d);
        // Repeated points have no direction and would divide by zero; the disc at the point still
        // covers the spot.
        if (len <= 0) continue;
        glm::vec2 side = glm::vec2(-d.y, d.x) / len * h;
        // This corner order winds opposite to the discs from Ellipse. Callers must turn all pieces
        // the same way before filling, or +1 and -1 would cancel where a box meets a disc and
        // leave a hole.
        out.push_back({a + side, b + side, b - side, a - side});
    }
    for (const glm::vec2& p : points) out.push_back(Ellipse(p, {h, h}, 0, ppu));
    return out;
}

// Coverage (0..1) of the non-zero union of `contours` over the pixel box [x0, x1) × [y0, y1):
// four sample rows a pixel, each span's ends measured exactly across the row.
std::vector<float> Coverage(const std::vector<Contour>& contours, int x0, int y0, int x1, int y1) {
    constexpr int kRows = 4;
    const int w = x1 - x0;
    std::vector<float> cov(size_t(w) * size_t(y1 - y0), 0.0f);
    struct Crossing {
        float x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = y0; y < y1; ++y) {
        float* row = &cov[size_t(y - y0) * size_t(w)];
        for (int k = 0; k < kRows; ++k) {
            // The rows sit at 0.125, 0.375, 0.625 and 0.875 of the pixel's height, evenly spaced
            // and clear of whole-number edges.
            const float sy = float(y) + (float(k) + 0.5f) / float(kRows);
            xs.clear();
            for (const Contour& c : contours)
                for (size_t i = 0, n = c.size(); i < n; ++i) {
                    const glm::vec2 &a = c[i], &b = c[(i + 1) % n];
                    // Counts an edge only if exactly one end lies at or above the row. A corner
                    // shared by two edges is thus counted once where the outline passes through,
                    // and horizontal edges drop out, which keeps the division below from being by
                    // zero.
                    if ((a.y <= sy) == (b.y <= sy)) continue;
                    xs.push_back({a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1});
                }
            std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
            int winding = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                // After adding crossing i, the sum is the winding number of the span up to
                // crossing i + 1. Anything but 0 is inside, so overlapping pieces turned the same
                // way count once.
                winding += xs[i].dir;
                if (winding == 0) continue;
                const float a = std::clamp(xs[i].x - float(x0), 0.0f, float(w));
                const float b = std::clamp(xs[i + 1].x - float(x0), 0.0f, float(w));
                if (b <= a) continue;
                // A span ending on the box's right edge has int(b) == w, one past the row, hence
                // the limit.
                const int pa = int(a), pb = std::min(int(b), w - 1);
                for (int px = pa; px <= pb; ++px) {
                    // A span from 2.25 to 4.5 gives pixel 2 a share of 0.75, pixel 3 a full 1 and
                    // pixel 4 a share of 0.5, each then divided by the four rows.
                    float covered = std::min(b, float(px + 1)) - std::max(a, float(px));
                    if (covered > 0) row[px] += covered / float(kRows);
                }
            }
        }
    }
    return cov;
}

// Pixels lie row by row from the top left. `px` must hold w × h entries before Paint is called.
struct Canvas {
    int w, h;
    std::vector<glm::vec4> px;  // premultiplied

    // Lays `colour` (or the gradient from `top` to `bottom` down the shape's own extent)
    // over the canvas where the contours cover it.
    void Paint(const std::vector<Contour>& contours, Rgba top, Rgba bottom) {
        // The extent starts inside out so the first point sets both ends. With no points it stays
        // so, and the empty-box test below returns.
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const Contour& c : contours)
            for (const glm::vec2& p : c) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        // Held to the canvas before they become whole numbers.
        const auto within = [](float v, int most) { return int(std::clamp(v, 0.0f, float(most))); };
        const int x0 = within(std::floor(lo.x), w), y0 = within(std::floor(lo.y), h);
        const int x1 = within(std::ceil(hi.x) + 1, w), y1 = within(std::ceil(hi.y) + 1, h);
        if (x1 <= x0 || y1 <= y0) return;
        const std::vector<float> cov = Coverage(contours, x0, y0, x1, y1);
        // Keeps the gradient's division finite for a shape with no height.
        const float span = std::max(hi.y - lo.y, 1e-3f);
        for (int y = y0; y < y1; ++y) {
            // Measured at the pixel's centre over the shape's whole extent, even the part off the
            // canvas: for a shape from y 10 to 20, row 12 gets (12.5 - 10) / 10 = 0.25.
            const float t = std::clamp((float(y) + 0.5f - lo.y) / span, 0.0f, 1.0f);
            const Rgba c = glm::mix(top, bottom, t);
            for (int x = x0; x < x1; ++x) {
                // The four rows' shares can add up to slightly over 1 by rounding, which would
                // make the weight of the old pixel negative.
                const float a = std::min(cov[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)], 1.0f) * c.a;
                if (a <= 0) continue;
                glm::vec4& d = px[size_t(y) * size_t(w) + size_t(x)];
                // Premultiplied source-over: half-transparent paint on an opaque pixel gives alpha
                // 0.5 + 1 × 0.5 = 1.
                d = glm::vec4(glm::vec3(c) * a, a) + d * (1.0f - a);
            }
        }
    }
};

// The shape's geometry as filled contours and as the closed outline it strokes, in canvas
// pixels, moved by `offset` art units (a repeat's copy).
void Geometry(const ArtShape& s, const SpriteArt& art, glm::vec2 offset, std::vector<Contour>& fill,
              std::vector<glm::vec2>& rim, bool& rimClosed) {
    Contour c;
    rimClosed = true;
    switch (s.kind) {
        case ArtShapeKind::Polygon:
        case ArtShapeKind::Line:
            c = s.points;
            rimClosed = s.kind == ArtShapeKind::Polygon;
            break;
        case ArtShapeKind::Circle:
        case ArtShapeKind::Ellipse:
            c = Ellipse(s.centre, s.radius, 0, art.pixelsPerUnit);
            break;
        case ArtShapeKind::Rect:
            c = RoundedRect(s.min, s.max, s.corner, art.pixelsPerUnit);
            break;
    }
    // Turns about the middle of the bounding box, not the centroid of a polygon. It must come
    // before the offset, so each copy turns about its own centre, and before the y flip, which
    // would reverse the direction.
    if (s.rotation != 0) {
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const glm::vec2& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const glm::vec2 mid = (lo + hi) * 0.5f;
        const float ca = std::cos(glm::radians(s.rotation)), sa = std::sin(glm::radians(s.rotation));
        for (glm::vec2& p : c) {
            glm::vec2 d = p - mid;
            p = mid + glm::vec2(d.x * ca - d.y * sa, d.x * sa + d.y * ca);
        }
    }
    // Art units (y up, origin at the centre) to canvas pixels (y down, origin top-left).
    for (glm::vec2& p : c) {
        // For a 10 × 20 picture at 2 pixels per unit, the origin lands on (10, 20) and the
        // top-left corner (-5, 10) on (0, 0).
        p += offset;
        p = glm::vec2(p.x + art.size.x * 0.5f, art.size.y * 0.5f - p.y) * art.pixelsPerUnit;
    }
    // Copied before `c` is moved into `fill` below.
    rim = c;
    fill.clear();
    if (s.kind == ArtShapeKind::Line) {
        // Points and width are in pixels by now, hence a scale of 1.
        fill = Stroke(c, false, s.width * art.pixelsPerUnit, 1.0f);
        // Brings boxes and discs to one direction, so their overlaps add up instead of cancelling
        // under the non-zero rule.
        for (Contour& piece : fill)
            if (SignedArea(piece) < 0) std::reverse(piece.begin(), piece.end());
    } else {
        fill.push_back(std::move(c));
    }
}

// Transparent pixels take the average colour of their coloured neighbours, a few rings out.
void Bleed(Image& img) {
    for (int pass = 0; pass < 4; ++pass) {
        // Writes go to a copy, so a pass reads only what the pass before left. Colour then spreads
        // one pixel a pass in all directions, instead of running along the scan within a single
        // pass.
        Image next = img;
        bool changed = false;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                if (img.At(x, y)[3] != 0) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                        const uint8_t* q = img.At(nx, ny);
                        // A clear pixel that is still black has no colour to give yet; an opaque
                        // black one does count.
                        if (q[3] == 0 && !(q[0] | q[1] | q[2])) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += q[k];
                        ++n;
                    }
                if (n == 0) continue;
                uint8_t* d = next.At(x, y);
                // Only the colour is written. Alpha stays 0, so the pixel remains invisible and is
                // averaged again in the next pass.
                for (int k = 0; k < 3; ++k) d[k] = uint8_t(sum[k] / n);
                changed = true;
            }
        img = std::move(next);
        // Nothing changes when the picture has no clear pixels, or nothing but blank ones, so the
        // remaining passes are skipped.
        if (!changed) break;
    }
}

}  // namespace

// At least 1, so a tiny picture still has a pixel: 0.1 units at 2 per unit rounds to 0 and becomes
// 1. The upper limit also holds for art that did not come through ParseArt.
int SpriteArt::PixelWidth() const {
    return int(std::clamp(std::round(double(size.x) * pixelsPerUnit), 1.0, double(kMaxArtPixels)));
}
int SpriteArt::PixelHeight() const {
    return int(std::clamp(std::round(double(size.y) * pixelsPerUnit), 1.0, double(kMaxArtPixels)));
}

// `source` only labels the error. On failure `ok` stays false and `art` keeps its defaults, since
// the throw comes before the assignment.
SpriteArtResult ParseSpriteArtJson(const json& root, const std::string& source, const std::string& name) {
    SpriteArtResult r;
    try {
        r.art = ParseArt(root);
    } catch (const ArtError& e) {
        r.error = e.field.empty() ? fmt::format("{}: {}", source, e.message)
                                  : fmt::format("{}: {}: {}", source, e.field, e.message);
        return r;
    }
    r.art.name = name;
    r.ok = true;
    return r;
}

SpriteArtResult ParseSpriteArt(const std::string& text, const std::string& source, const std::string& name) {
    json root;
    std::string error;
    if (!ParseJsonText(text, source, root, error)) {
        SpriteArtResult r;
        r.error = error;
        return r;
    }
    return ParseSpriteArtJson(root, source, name);
}

// The path doubles as the source named in later errors.
SpriteArtResult LoadSpriteArtFile(const std::string& path, const std::string& name) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        SpriteArtResult r;
        r.error = fmt::format("{}: cannot open the sprite file", path);
        return r;
    }
    return ParseSpriteArt(text, path, name);
}

Image RasterizeSpriteArt(const SpriteArt& art) {
    Canvas canvas{art.PixelWidth(), art.PixelHeight(), {}};
    canvas.px.assign(size_t(canvas.w) * size_t(canvas.h), glm::vec4(0));
    std::vector<Contour> fill;
    std::vector<glm::vec2> rim;
    bool closed = true;
    // Order is what stacks the picture: shapes as listed, and a shape's copies row by row, each
    // one's fill and outline finished before the next copy.
    for (const ArtShape& s : art.shapes)
        for (int iy = 0; iy < s.count.y; ++iy)
            for (int ix = 0; ix < s.count.x; ++ix) {
                // The copy at ix = 2, iy = 1 with a step of (3, 4) moves by (6, 4) art units.
                // Geometry refills the three buffers for every copy.
                Geometry(s, art, s.step * glm::vec2(ix, iy), fill, rim, closed);
                // Without a gradient both ends get the same colour, so the mix is constant.
                if (s.filled) canvas.Paint(fill, s.fill, s.graded ? s.gradient : s.fill);
                if (s.outlineWidth > 0) {
                    // The band is centred on the rim, so half its width covers the fill. All its
                    // pieces go into one Paint call; painted separately, a translucent outline
                    // would darken wherever they overlap.
                    std::vector<Contour> band = Stroke(rim, closed, s.outlineWidth * art.pixelsPerUnit, 1.0f);
                    for (Contour& piece : band)
                        if (SignedArea(piece) < 0) std::reverse(piece.begin(), piece.end());
                    canvas.Paint(band, s.outline, s.outline);
                }
            }
    Image img(canvas.w, canvas.h, Rgba(0, 0, 0, 0));
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            const glm::vec4& p = canvas.px[size_t(y) * size_t(canvas.w) + size_t(x)];
            uint8_t* d = img.At(x, y);
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            // Back to straight alpha: premultiplied red 0.25 at alpha 0.5 becomes 0.5, stored as
            // 128. A clear pixel has nothing to divide by and becomes black until Bleed fills it.
            const glm::vec3 c = a > 0 ? glm::clamp(glm::vec3(p) / a, 0.0f, 1.0f) : glm::vec3(0);
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround(c[k] * 255.0f));
            d[3] = uint8_t(std::lround(a * 255.0f));
        }
    // Runs on the finished bytes, because it picks out clear pixels by an alpha of exactly 0.
    Bleed(img);
    return img;
}

}  // namespace tv::gfx
