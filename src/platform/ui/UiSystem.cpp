/*
 * Routes mouse, touch, scripted and key input to widgets, keeps their hover, press, drag and focus
 * state, and lists what to draw. One walk over the root canvases, Traverse, yields both the draw
 * commands and the hit list, so pointers meet objects in the order they are drawn. BeforeUpdate
 * handles input, pointers before keys; Present settles widget states and marks the draw list
 * stale, and drawList fills it when asked. Handlers may hide, move or destroy objects at any step,
 * so state is held in Refs that are checked before use, and hitsDirty_ forces a new walk before
 * the next raycast.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Log.h"
#include "platform/SmallSort.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerBinding.h"
#include "platform/ui/ReservedKeys.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"

namespace tv {

namespace {
// Stands for "unbounded" but stays finite, so that adding x and width in Intersect gives ordinary
// numbers. The searches for the nearest widget also start from it.
constexpr float kFar = 1e9f;
const Rect kNoClip{-kFar, -kFar, 2 * kFar, 2 * kFar};

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

template <class T>
void AddUnique(std::vector<Ref<T>>& list, T& item) {
    // Emptied references are dropped on the way, and an item already listed keeps its place, so
    // registering twice does no harm.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

// The test for null matters: a chain may hold references whose object is gone, and a null `o`
// would match them.
bool Contains(const std::vector<Ref<SceneObject>>& chain, const SceneObject* o) {
    return o &&
           std::any_of(chain.begin(), chain.end(), [o](const Ref<SceneObject>& r) { return r.get() == o; });
}

std::string PathOf(const SceneObject* o) {
    return o ? o->transform().Path() : std::string("nothing");
}

KeyCode KeyFor(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return KeyCode::LeftArrow;
        case MoveDirection::Right:
            return KeyCode::RightArrow;
        case MoveDirection::Up:
            return KeyCode::UpArrow;
        case MoveDirection::Down:
            return KeyCode::DownArrow;
    }
    return KeyCode::None;
}

Vector2 Unit(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Down:
            return {0, -1};
    }
    return {};
}

size_t Index(KeyCode k) {
    return static_cast<size_t>(k);
}
}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;

// ---- registration ----

void UiSystem::Register(Canvas& c) {
    AddUnique(canvases_, c);
    hitsDirty_ = true;
}
void UiSystem::Unregister(Canvas& c) {
    RemoveFrom(canvases_, c);
    hitsDirty_ = true;
}
void UiSystem::Register(Selectable& s) {
    AddUnique(selectables_, s);
}
void UiSystem::Unregister(Selectable& s) {
    RemoveFrom(selectables_, s);
}
void UiSystem::Register(PointerBinding& b) {
    AddUnique(bindings_, b);
}
void UiSystem::Unregister(PointerBinding& b) {
    RemoveFrom(bindings_, b);
    // Forgets a key hold in progress too, so RouteKeys does not go on tracking a binding that has
    // left.
    RemoveFrom(keyHolding_, b);
}
void UiSystem::Register(ReservedKeys& r) {
    AddUnique(reserved_, r);
}
void UiSystem::Unregister(ReservedKeys& r) {
    RemoveFrom(reserved_, r);
}
void UiSystem::Register(ScrollRect& s) {
    AddUnique(scrollRects_, s);
    hitsDirty_ = true;
}
void UiSystem::Unregister(ScrollRect& s) {
    RemoveFrom(scrollRects_, s);
    hitsDirty_ = true;
}

// ---- layout, hits and drawing ----

// Every frame: into a list kept for the purpose, so a steady frame asks the heap for nothing.
const std::vector<Canvas*>& UiSystem::RootCanvases() {
    std::vector<Canvas*>& roots = rootCanvases_;
    roots.clear();
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        // A canvas nested under another enabled one is left out, because the walk of the outer
        // canvas already reaches its object.
        if (c->isActiveAndEnabled() && UiLayout::RootCanvas(c->object()) == c) roots.push_back(c);
    }
    // Ascending order: a canvas with a higher sortOrder is visited later, so it is drawn on top
    // and hit first.
    SortSmallStable(roots.begin(), roots.end(),
                    [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return roots;
}

// With a null `out` nothing is drawn and only the hit list is renewed, which is how EnsureHits
// uses it.
void UiSystem::Traverse(UiDrawList* out) {
    hits_.clear();
    clippers_.clear();
    for (auto& r : scrollRects_)
        if (ScrollRect* s = r.get(); s && s->isActiveAndEnabled()) clippers_.push_back(&s->viewportObject());
    const InputState& in = engine_.input();
    if (out) {
        out->Clear();
        out->screenWidth = in.screenWidth;
        out->screenHeight = in.screenHeight;
    }
    // By place: a draw that changes the canvases changes them for the next frame.
    const std::vector<Canvas*>& roots = RootCanvases();
    for (size_t i = 0; i < roots.size(); ++i) {
        Canvas* c = roots[i];
        UiPlacement root = UiLayout::Root(*c, in.screenWidth, in.screenHeight);
        Visit(c->object(), root, 1.0f, true, kNoClip, false, out);
    }
    hitsDirty_ = false;
    // The frame number limits the list to this frame; within the frame it is reused until
    // hitsDirty_ is set.
    hitsFrame_ = engine_.frameCount();
}

// Adds the object's own graphics first and its children after them, so both lists run from back to
// front. `alpha`, `blocks` and `clip` are passed by value: what an object changes reaches its
// descendants but not its siblings.
void UiSystem::Visit(SceneObject& o, const UiPlacement& at, float alpha, bool blocks, const Rect& clip,
                     bool clipped, UiDrawList* out) {
    // activeSelf is enough, since the walk starts at active canvases and never goes below an
    // inactive object.
    if (!o.activeSelf()) return;
    const auto& components = o.components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* g = KindCast<CanvasGroup>(components[i].get());
        if (!g || !g->enabled()) continue;
        // Groups are gathered before any graphic is drawn, so their place among the components
        // does not matter. Fades multiply: 0.5 inside 0.5 draws at 0.25.
        alpha *= Mathf::Clamp01(g->alpha);
        blocks = blocks && g->blocksRaycasts;
    }
    // The graphics as they are now; one a draw adds is drawn from the next frame.
    for (size_t i = 0, n = components.size(); i < n && i < components.size(); ++i) {
        auto* g = KindCast<Graphic>(components[i].get());
        if (!g || !g->enabled() || !g->shown()) continue;
        if (out) {
            Color tint = g->stateTint();
            tint.a *= alpha;
            Engine::Guard(*g, "Draw", [&] { g->Draw(*out, at, tint); });
        }
        // The group fade plays no part here: under an alpha of 0 a graphic still takes the pointer
        // unless a group turns blocksRaycasts off. The clip stored is the one around the object,
        // as its own viewport clip applies only to its children.
        if (g->raycastTarget && blocks) hits_.push_back({&o, at.screen, clip});
    }
    bool clips = std::find(clippers_.begin(), clippers_.end(), &o) != clippers_.end();
    Rect inner = clips ? Intersect(clip, at.screen) : clip;
    if (clips && out) {
        UiDrawCommand& push = out->Add();
        push.kind = UiDrawKind::PushClip;
        push.rect = inner;
    }
    // Children may be added or removed by a draw: walk the children as they were, kept on a
    // stack that every level of the walk shares (its room is kept from frame to frame).
    const size_t base = walk_.size();
    const auto& children = o.transform().children();
    walk_.insert(walk_.end(), children.begin(), children.end());
    const size_t end = walk_.size();
    // Goes by index because the nested Visit appends to walk_ and may move its storage. Each level
    // cuts the list back to its own `base`, so the range base..end is intact when the nested call
    // returns.
    for (size_t i = base; i < end; ++i) {
        SceneObject& child = walk_[i]->object();
        Visit(child, UiLayout::Child(at, child), alpha, blocks, inner, clipped || clips, out);
    }
    walk_.resize(base);
    // Must have the same condition as the PushClip above, or the clips would no longer pair up.
    if (clips && out) {
        out->Add().kind = UiDrawKind::PopClip;
    }
}

void UiSystem::EnsureHits() {
    if (hitsDirty_ || hitsFrame_ != engine_.frameCount()) Traverse(nullptr);
}

SceneObject* UiSystem::Raycast(Vector2 s) {
    EnsureHits();
    // Backwards, so what was drawn last is found first. The clip must contain the point as well,
    // so a row scrolled out of its viewport cannot be hit there.
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        SceneObject* o = it->object.get();
        if (o && it->rect.Contains(s) && it->clip.Contains(s)) return o;
    }
    return nullptr;
}

const UiDrawList& UiSystem::drawList() {
    if (drawListStale_) FillDrawList();
    return drawList_;
}

void UiSystem::BuildDrawList() {
    ApplyStates();
    FillDrawList();
}

void UiSystem::FillDrawList() {
    // Cleared before the walk, so a Draw that asks for drawList() gets the list as far as it has
    // come instead of starting a second fill.
    drawListStale_ = false;
    Traverse(&drawList_);
    Selectable* f = focused();
    if (!focusVisible_ || !f || !f->isActiveAndEnabled()) return;
    UiPlacement p = UiLayout::Resolve(f->object());
    if (!p.valid()) return;
    float w = focusWidth * p.canvasScale;
    // Added after the whole walk, so the ring lies over everything and outside every clip.
    UiDrawCommand& ring = drawList_.Add();
    ring.kind = UiDrawKind::Rect;
    // The outline is drawn inside its rect, so the rect grows by the ring's width on each side to
    // leave the widget uncovered. A focusWidth of 4 at canvasScale 1.5 gives 6 pixels, and the
    // rect becomes 12 wider and higher.
    ring.rect = {p.screen.x - w, p.screen.y - w, p.screen.width + 2 * w, p.screen.height + 2 * w};
    ring.color = focusColor;
    ring.strokeWidth = w;
    float rounded = 0;
    if (auto* img = dynamic_cast<Image*>(f->targetGraphic.get())) rounded = img->rounded * p.canvasScale;
    // Adding the ring's width keeps its outer corner concentric with the image's corner; the limit
    // of half the shorter side is what UiDrawCommand expects.
    ring.radius = std::min(rounded + w, 0.5f * std::min(ring.rect.width, ring.rect.height));
}

// Only marks the lists as out of date; the walk itself waits until someone asks, so a frame nobody
// draws costs no draw commands.
void UiSystem::Present(float) {
    ApplyStates();
    drawListStale_ = true;
    hitsDirty_ = true;
}

// ---- pointers ----

UiSystem::Pointer* UiSystem::FindPointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}
const UiSystem::Pointer* UiSystem::FindPointer(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Handlers can add or remove pointers, so RoutePointers and the scripted calls look a pointer up
// again by id after a move instead of holding on to this reference.
UiSystem::Pointer& UiSystem::PointerFor(int id) {
    if (Pointer* p = FindPointer(id)) return *p;
    Pointer& p = pointers_.emplace_back();
    p.id = id;
    return p;
}

// Moving it with `present` false empties the hover chain, so the objects under it get
// OnPointerExit before the entry goes. The position is unchanged, so no drag event follows. It
// does not release a press: callers do that first.
void UiSystem::RemovePointer(int id) {
    if (Pointer* p = FindPointer(id)) MovePointer(*p, p->position, false);
    std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
}

PointerEvent UiSystem::EventFor(const Pointer& p, Vector2 delta) const {
    return PointerEvent{p.id, p.position, delta, p.pressPosition};
}

// Lists the hit object first and its parents after it, so FirstWith finds the nearest taker. As
// parents count as hovered, going from a button to the label inside it does not leave the button.
std::vector<Ref<SceneObject>> UiSystem::ChainFrom(SceneObject* hit) const {
    std::vector<Ref<SceneObject>> chain;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(&t->object());
    return chain;
}

SceneObject* UiSystem::FirstWith(const std::vector<Ref<SceneObject>>& chain, Wants wants) const {
    for (auto& r : chain) {
        SceneObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            auto* h = KindCast<PointerHandler>(c.get());
            auto* b = KindCast<Behaviour>(c.get());
            // Interactability is not asked here: a disabled button still absorbs the press, which
            // then does not fall through to a parent. Deliver is what keeps the event from it.
            if (!h || !b || !b->enabled()) continue;
            bool yes = wants == Wants::Press  ? h->WantsPress()
                       : wants == Wants::Drag ? h->WantsDrag()
                                              : h->WantsScroll();
            if (yes) return o;
        }
    }
    return nullptr;
}

// Calls `f` on every enabled handler of the object. Pointer exit, pointer up and end of drag pass
// `requireInteractable` as false, so a widget disabled in the middle of a press is still told to
// let go.
template <class F>
void UiSystem::Deliver(SceneObject* o, bool requireInteractable, const char* what, F&& f) {
    if (!o || !o->activeInHierarchy()) return;
    Ref<SceneObject> keep(o);
    // The reference and the component count are checked again each round, since the handler just
    // called may have destroyed the object or changed its components.
    for (size_t i = 0; keep && i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        auto* h = KindCast<PointerHandler>(c);
        auto* b = KindCast<Behaviour>(c);
        if (!h || !b || !b->isActiveAndEnabled()) continue;
        if (requireInteractable)
            if (auto* s = KindCast<Selectable>(c); s && !s->IsInteractable()) continue;
        Engine::Guard(*b, what, [&] { f(*h); });
    }
    hitsDirty_ = true;  // a handler may have shown, hidden or moved something
}

void UiSystem::MovePointer(Pointer& p, Vector2 screen, bool present) {
    // The first placement has no earlier position to measure from, so it reports no movement
    // rather than a jump from the origin.
    Vector2 delta = p.placed ? screen - p.position : Vector2{};
    p.position = screen;
    p.placed = true;
    SceneObject* hit = present ? Raycast(screen) : nullptr;
    p.over = hit != nullptr;
    std::vector<Ref<SceneObject>> chain = ChainFrom(hit);
    PointerEvent e = EventFor(p, delta);
    // Exits go out before enters, and shared parents get neither: from button A to button B in one
    // panel, A exits, B enters and the panel hears nothing. The loop runs over a copy, as a
    // handler may change the hovered list.
    for (auto& old : std::vector<Ref<SceneObject>>(p.hovered))
        if (!Contains(chain, old.get()))
            Deliver(old.get(), false, "OnPointerExit", [&](PointerHandler& h) { h.OnPointerExit(e); });
    for (auto& now : chain)
        if (!Contains(p.hovered, now.get()))
            Deliver(now.get(), true, "OnPointerEnter", [&](PointerHandler& h) { h.OnPointerEnter(e); });
    p.hovered = std::move(chain);

    if (!p.down || (delta.x == 0 && delta.y == 0)) return;
    SceneObject* drag = p.drag.get();
    if (!p.dragging && drag) {
        bool far = Vector2::Distance(screen, p.pressPosition) >= dragThreshold;
        // A widget that takes both press and drag starts dragging at the first movement. When the
        // drag belongs to another object, such as a scroll area around a button, the pointer must
        // first travel dragThreshold pixels from the press, so a slightly unsteady click stays a
        // click.
        if (drag == p.press.get() || far) {
            p.dragging = true;
            Deliver(drag, true, "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(e); });
            // A scroll area took the press over: the pressed button lets go without a click.
            if (SceneObject* pressed = p.press.get(); pressed && pressed != drag) {
                Deliver(pressed, false, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(e); });
                p.press = nullptr;
                p.eligibleForClick = false;
            }
        }
    }
    // The move that begins a drag also sends the first OnDrag, with the delta of that move alone
    // and not the distance since the press.
    if (p.dragging) Deliver(drag, true, "OnDrag", [&](PointerHandler& h) { h.OnDrag(e); });
}

// Works from the hover chain, so MovePointer must have placed the pointer first. The press and
// drag targets are sought separately and may differ, as with a button inside a scroll area.
void UiSystem::Press(Pointer& p) {
    p.down = true;
    p.pressPosition = p.position;
    p.dragging = false;
    p.eligibleForClick = true;
    p.press = FirstWith(p.hovered, Wants::Press);
    p.drag = FirstWith(p.hovered, Wants::Drag);
    // A pointer press hides the focus ring but still moves the focus, so arrow keys pressed later
    // start from the widget last touched.
    focusVisible_ = false;
    if (SceneObject* pressed = p.press.get()) {
        if (auto* s = pressed->GetComponent<Selectable>();
            s && s->isActiveAndEnabled() && s->IsInteractable())
            focused_ = s;
        PointerEvent e = EventFor(p);
        Deliver(pressed, true, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(e); });
    }
}

void UiSystem::Release(Pointer& p, bool cancelled) {
    PointerEvent e = EventFor(p);
    SceneObject* pressed = p.press.get();
    SceneObject* drag = p.drag.get();
    bool dragging = p.dragging;
    // A click needs the pointer to be still over the pressed object, and no cancel or scroll
    // takeover in between.
    bool click = !cancelled && p.eligibleForClick && pressed && Contains(p.hovered, pressed);
    // The state is cleared before any event goes out: a handler that looks at this pointer finds
    // it already up, and the locals above keep what the events need.
    p.down = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.press = nullptr;
    p.drag = nullptr;
    if (pressed) {
        Deliver(pressed, false, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(e); });
        if (click) Deliver(pressed, true, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
    if (dragging && drag) Deliver(drag, false, "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(e); });
}

// Drops everything silently: no exit, up or end-drag event is sent, and held bindings are not
// released from here.
void UiSystem::ForgetInteraction() {
    pointers_.clear();
    mouseSeen_ = false;
    endedTouches_.clear();
    focused_ = nullptr;
    focusVisible_ = false;
    submitting_ = nullptr;
    keyHolding_.clear();
    repeatKey_ = -1;
    repeatTimer_ = 0.0f;
    hitsDirty_ = true;
}

void UiSystem::RoutePointers() {
    InputState& in = engine_.input();
    // Until the mouse has moved or pressed, it is not there (a headless run has none).
    if (!mouseSeen_ && (in.mousePosition != Vector2{} || in.mouseDown[0] || in.mouseHeld[0]))
        mouseSeen_ = true;
    if (mouseSeen_) {
        Pointer& m = PointerFor(kMousePointer);
        MovePointer(m, in.mousePosition, true);
        bool wentDown = in.mouseDown[0], wentUp = in.mouseUp[0], held = in.mouseHeld[0];
        // When up and down arrive in one frame while the button was held, the old press ends here
        // so that the next line can start the new one.
        if (m.down && wentUp && wentDown) Release(*FindPointer(kMousePointer), false);  // up, then down again
        // `wentDown` counts even when the button is no longer held: a click shorter than a frame
        // is pressed here and released by the next line.
        if (Pointer& mm = PointerFor(kMousePointer); !mm.down && (wentDown || held)) Press(mm);
        if (Pointer& mm = PointerFor(kMousePointer); mm.down && !held) Release(mm, false);
        if (in.mouseScroll != Vector2{}) {
            Pointer& mm = PointerFor(kMousePointer);
            Vector2 wheel = in.mouseScroll;
            Deliver(FirstWith(mm.hovered, Wants::Scroll), true, "OnScroll",
                    [&](PointerHandler& h) { h.OnScroll(wheel); });
        }
    }

    // Touches that vanished without an end (focus lost) are cancelled.
    std::vector<int> gone;
    // Only ids from 0 up are compared, because the mouse and scripted pointers never appear in the
    // touch list. The ids are collected first, since removing pointers would disturb this loop.
    for (auto& p : pointers_)
        if (p.id >= 0 && std::none_of(in.touches.begin(), in.touches.end(),
                                      [&](const Touch& t) { return t.fingerId == p.id; }))
            gone.push_back(p.id);
    for (int id : gone) {
        if (Pointer* p = FindPointer(id); p && p->down) Release(*p, true);
        RemovePointer(id);
    }
    std::vector<int> endedBefore = std::move(endedTouches_);
    endedTouches_.clear();
    for (const Touch& t : in.touches) {
        if (t.fingerId < 0) continue;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            endedTouches_.push_back(t.fingerId);
            // A finger reported as ended in several frames running is handled only the first time.
            // Its id is stored again above on each such frame, so the third report is skipped like
            // the second.
            if (std::find(endedBefore.begin(), endedBefore.end(), t.fingerId) != endedBefore.end()) continue;
        }
        if (t.phase == TouchPhase::Canceled) {
            if (Pointer* p = FindPointer(t.fingerId); p && p->down) Release(*p, true);
            RemovePointer(t.fingerId);
            continue;
        }
        // A finger that begins while still marked down missed its end, so the old press is
        // cancelled without a click before the new one starts.
        if (t.phase == TouchPhase::Began)
            if (Pointer* p = FindPointer(t.fingerId); p && p->down) Release(*p, true);
        MovePointer(PointerFor(t.fingerId), t.position, true);
        // Does not insist on the Began phase: a touch first seen as Ended is pressed here and
        // released just below, so a very short tap still clicks.
        if (Pointer& p = PointerFor(t.fingerId); !p.down) Press(p);
        if (t.phase == TouchPhase::Ended) {
            Release(PointerFor(t.fingerId), false);
            // A lifted finger hovers over nothing, so its pointer goes, unlike the mouse's.
            RemovePointer(t.fingerId);
        }
    }
}

bool UiSystem::IsPointerOverInterface() const {
    return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.over; });
}

bool UiSystem::IsPointerOverInterface(int pointerId) const {
    const Pointer* p = FindPointer(pointerId);
    return p && p->over;
}

// ---- scripted pointers ----

Vector2 UiSystem::CanvasToScreen(Vector2 c) const {
    const InputState& in = engine_.input();
    // Scripted positions are in units of the 1920×1080 reference: in a 2560×1440 window the scale
    // is 4/3, so (960, 540) becomes (1280, 720).
    return c * UiLayout::ReferenceScale(in.screenWidth, in.screenHeight);
}

Vector2 UiSystem::ScreenToCanvas(Vector2 s) const {
    const InputState& in = engine_.input();
    return s / UiLayout::ReferenceScale(in.screenWidth, in.screenHeight);
}

void UiSystem::PointerDown(Vector2 canvasPosition, int id) {
    Pointer& p = PointerFor(id);
    MovePointer(p, CanvasToScreen(canvasPosition), true);
    if (Pointer& q = PointerFor(id); !q.down) Press(q);
}

void UiSystem::PointerMove(Vector2 canvasPosition, int id) {
    MovePointer(PointerFor(id), CanvasToScreen(canvasPosition), true);
}

void UiSystem::PointerUp(Vector2 canvasPosition, int id) {
    MovePointer(PointerFor(id), CanvasToScreen(canvasPosition), true);
    if (Pointer& p = PointerFor(id); p.down) Release(p, false);
    RemovePointer(id);
    // BeforeUpdate sets this flag once a frame; a scripted release brings it up to date at once.
    engine_.input().pointerOverInterface = IsPointerOverInterface();
}

// Sends a full press and release through the pointer path at the widget's centre. Whatever covers
// the widget there receives the events instead, so a false result does not mean that nothing was
// clicked.
bool UiSystem::Click(Selectable& widget) {
    std::string path = widget.transform().Path();
    if (!widget.isActiveAndEnabled()) {
        Log::Warningf("Click on \"{}\": it is not shown.", path);
        return false;
    }
    UiPlacement at = UiLayout::Resolve(widget.object());
    if (!at.valid()) {
        Log::Warningf("Click on \"{}\": it is under no active canvas.", path);
        return false;
    }
    MovePointer(PointerFor(kClickPointer), at.screen.center(), true);
    Press(PointerFor(kClickPointer));
    SceneObject* pressed = PointerFor(kClickPointer).press.get();
    // Asked before the release, because the click handler may itself disable the widget.
    bool interactable = widget.IsInteractable();
    Release(PointerFor(kClickPointer), false);
    RemovePointer(kClickPointer);
    if (pressed != &widget.object()) {
        Log::Warningf("Click on \"{}\" landed on \"{}\".", path, PathOf(pressed));
        return false;
    }
    if (!interactable) {
        Log::Warningf("Click on \"{}\": it is not interactable.", path);
        return false;
    }
    return true;
}

// ---- focus and keys ----

Selectable* UiSystem::focused() const {
    return focused_.get();
}

void UiSystem::SetFocus(Selectable* widget) {
    focused_ = widget;
    if (widget) focusVisible_ = true;
}

// Asks whether a pointer at the widget's centre would press this very widget. A button behind a
// dialog that takes the hit is not reachable, which keeps keyboard focus out of covered menus.
bool UiSystem::IsReachable(Selectable& s) {
    if (!s.isActiveAndEnabled() || !s.IsInteractable()) return false;
    UiPlacement at = UiLayout::Resolve(s.object());
    if (!at.valid()) return false;
    return FirstWith(ChainFrom(Raycast(at.screen.center())), Wants::Press) == &s.object();
}

std::vector<Selectable*> UiSystem::Reachable() {
    std::erase_if(selectables_, [](const Ref<Selectable>& r) { return !r; });
    std::vector<Selectable*> out;
    for (auto& r : std::vector<Ref<Selectable>>(selectables_))
        if (Selectable* s = r.get(); s && IsReachable(*s)) out.push_back(s);
    return out;
}

bool UiSystem::FocusStart() {
    const InputState& in = engine_.input();
    Vector2 middle{in.screenWidth * 0.5f, in.screenHeight * 0.5f};
    Selectable* best = nullptr;
    float bestDistance = kFar;
    for (Selectable* s : Reachable()) {
        float d = Vector2::Distance(UiLayout::Resolve(s->object()).screen.center(), middle);
        // The strict comparison lets the earlier registered widget win a tie. With nothing
        // reachable `best` stays null and the focus is cleared.
        if (d < bestDistance) bestDistance = d, best = s;
    }
    focused_ = best;
    focusVisible_ = true;
    return best != nullptr;
}

bool UiSystem::Navigate(MoveDirection dir) {
    focusVisible_ = true;
    Selectable* from = focused();
    if (from && !IsReachable(*from)) from = nullptr;
    // Without a usable starting point the key only places the focus; it does not move on in the
    // same step.
    if (!from) return FocusStart();
    std::vector<Selectable*> candidates = Reachable();
    bool used = false;
    // The focused widget has first use of the direction; when OnMove returns true the focus stays
    // where it is.
    Engine::Guard(*from, "OnMove", [&] { used = from->OnMove(dir); });
    if (used) return true;
    Vector2 origin = UiLayout::Resolve(from->object()).screen.center();
    Vector2 unit = Unit(dir);
    Selectable* best = nullptr;
    float bestCost = kFar;
    for (Selectable* s : candidates) {
        if (s == from) continue;
        Vector2 d = UiLayout::Resolve(s->object()).screen.center() - origin;
        float along = Vector2::Dot(d, unit);
        // Only what lies within 60 degrees of the direction counts as that way.
        if (along <= 1.0f || along < 0.5f * d.magnitude()) continue;
        float across = std::fabs(d.x * unit.y - d.y * unit.x);
        // Sideways distance counts double, which favours what lies straight ahead: 200 ahead costs
        // 200, while 100 ahead and 60 aside costs 100 + 120 = 220 and loses.
        float cost = along + 2.0f * across;
        if (cost < bestCost) bestCost = cost, best = s;
    }
    if (best) focused_ = best;
    return best != nullptr;
}

void UiSystem::RouteKeys() {
    InputState& in = engine_.input();
    // Keys of active ReservedKeys and bindings are marked here and then passed over by the
    // navigation and submit steps below, so this part must run first.
    std::array<bool, InputState::kKeys> claimed{};
    std::erase_if(reserved_, [](const Ref<ReservedKeys>& r) { return !r; });
    for (auto& r : reserved_)
        if (r->isActiveAndEnabled())
            for (KeyCode k : r->codes()) claimed[Index(k)] = true;
    std::erase_if(bindings_, [](const Ref<PointerBinding>& r) { return !r; });
    for (auto& r : std::vector<Ref<PointerBinding>>(bindings_)) {
        PointerBinding* b = r.get();
        if (!b || !b->isActiveAndEnabled() || b->key() == KeyCode::None) continue;
        size_t k = Index(b->key());
        claimed[k] = true;
        bool holding =
            std::any_of(keyHolding_.begin(), keyHolding_.end(), [b](auto& h) { return h.get() == b; });
        // keyHolding_ makes Press and Release alternate. A key that goes down and up within one
        // frame is pressed now and, being no longer held, released on the next.
        if (in.down[k] && !holding) {
            keyHolding_.emplace_back(b);
            Engine::Guard(*b, "holdKey", [b] { b->Press(); });
        } else if (!in.held[k] && holding) {
            RemoveFrom(keyHolding_, *b);
            Engine::Guard(*b, "holdKey", [b] { b->Release(); });
        }
    }

    // Unscaled time keeps the key repeat running while the game's time is slowed or paused.
    float dt = engine_.unscaledDeltaTime();
    for (MoveDirection d :
         {MoveDirection::Left, MoveDirection::Right, MoveDirection::Up, MoveDirection::Down}) {
        int k = static_cast<int>(KeyFor(d));
        if (claimed[static_cast<size_t>(k)]) continue;
        if (in.down[static_cast<size_t>(k)]) {
            repeatKey_ = k;
            // Starting below zero puts the delay before the first repeat: with a delay of 0.4 and
            // an interval of 0.1, it comes after 0.5 seconds and later ones about every 0.1. One
            // key is remembered, so only the direction pressed last repeats.
            repeatTimer_ = -repeatDelay;
            Navigate(d);
        } else if (repeatKey_ == k && in.held[static_cast<size_t>(k)]) {
            repeatTimer_ += dt;
            if (repeatTimer_ >= repeatInterval) {
                repeatTimer_ = 0.0f;
                Navigate(d);
            }
        } else if (repeatKey_ == k) {
            repeatKey_ = -1;
        }
    }

    size_t submit = Index(KeyCode::Return);
    if (claimed[submit]) return;
    if (in.down[submit]) {
        Selectable* f = focused();
        if (!f || !IsReachable(*f)) {
            FocusStart();  // first show where the focus is; the next press presses it
        } else {
            focusVisible_ = true;
            // Remembered so that the release goes to the widget that got the press, even if the
            // focus has moved meanwhile; ApplyStates also shows it as pressed until then.
            submitting_ = &f->object();
            Deliver(&f->object(), true, "OnSubmitDown", [](PointerHandler& h) { h.OnSubmitDown(); });
        }
    }
    if (!in.held[submit] && submitting_) {
        SceneObject* o = submitting_.get();
        submitting_ = nullptr;
        Deliver(o, true, "OnSubmitUp", [](PointerHandler& h) { h.OnSubmitUp(); });
    }
}

void UiSystem::ApplyStates() {
    std::erase_if(selectables_, [](const Ref<Selectable>& r) { return !r; });
    const Pointer* mouse = FindPointer(kMousePointer);
    // Over a copy (a refresh may add or take off widgets), kept to reuse its room.
    std::vector<Ref<Selectable>>& copy = applying_;
    copy.assign(selectables_.begin(), selectables_.end());
    for (auto& r : copy) {
        Selectable* s = r.get();
        if (!s) continue;
        SceneObject* o = &s->object();
        bool pressed = submitting_.get() == o;
        // A held widget looks pressed only while the pointer is over it: sliding off shows it
        // released, and sliding back shows it pressed again.
        for (auto& p : pointers_)
            if (p.down && p.press.get() == o && Contains(p.hovered, o)) pressed = true;
        // Of the pointers only the mouse highlights; a finger resting on a widget does not.
        bool highlighted = (mouse && Contains(mouse->hovered, o)) || (focusVisible_ && focused_.get() == s);
        // The first match wins: disabled hides a press, and a press hides the highlight.
        SelectionState state = !s->IsInteractable() ? SelectionState::Disabled
                               : pressed            ? SelectionState::Pressed
                               : highlighted        ? SelectionState::Highlighted
                                                    : SelectionState::Normal;
        s->ApplyState(state);
        Engine::Guard(*s, "Refresh", [s] { s->Refresh(); });
    }
    copy.clear();
}

// ---- the frame ----

void UiSystem::BeforeUpdate() {
    // Objects may have moved since the last walk, so the first raycast starts afresh. Pointers go
    // before keys, so a key already acts on the focus set by a press in the same frame.
    hitsDirty_ = true;
    RoutePointers();
    RouteKeys();
    engine_.input().pointerOverInterface = IsPointerOverInterface();
}

}  // namespace tv
