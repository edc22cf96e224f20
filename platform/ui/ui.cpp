#include "platform/ui/ui.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/view/camera.h"
#include "platform/view/screen.h"

namespace hr {

void Binding::invoke(const Arg* extra) const
{
    GameObject* o = target.get();
    if (!o)
        throw MissingReference("binding to a missing object");
    for (const auto& c : o->components()) {
        if (c->removalPending())
            continue;
        const TypeInfo* t = c->type();
        if (!t || t->name != type)
            continue;
        const OperationInfo* op = t->operation(operation);
        if (!op)
            throw MissingReference(type + " has no operation \"" + operation + "\"");
        op->call(*c, arg.kind == ParamType::none && extra ? *extra : arg);
        return;
    }
    throw MissingComponent("no " + type + " on \"" + o->name + "\" for \"" + operation + "\"");
}

template <>
struct Codec<Binding> {
    static void read(Binding& b, const json& j, LoadContext& c)
    {
        if (!j.is_object() || !j.contains("target") || !j.contains("type") || !j.contains("op"))
            c.fail("a binding needs \"target\", \"type\" and \"op\"");
        {
            LoadContext::Scope s(c, "target");
            Codec<Handle<GameObject>>::read(b.target, j["target"], c);
        }
        {
            LoadContext::Scope s(c, "type");
            Codec<std::string>::read(b.type, j["type"], c);
            if (!TypeRegistry::instance().find(b.type))
                c.fail("unknown type \"" + b.type + "\"");
        }
        {
            LoadContext::Scope s(c, "op");
            Codec<std::string>::read(b.operation, j["op"], c);
            if (!TypeRegistry::instance().find(b.type)->operation(b.operation))
                c.fail(b.type + " has no operation \"" + b.operation + "\"");
        }
        b.arg = Arg{};
        if (j.contains("arg")) {
            LoadContext::Scope s(c, "arg");
            const json& a = j["arg"];
            if (a.is_number_integer())
                b.arg = Arg::ofInt(a.get<long long>());
            else if (a.is_number())
                b.arg = Arg::ofFloat(a.get<double>());
            else if (a.is_boolean()) {
                b.arg.kind = ParamType::boolean;
                b.arg.b = a.get<bool>();
            } else if (a.is_string())
                b.arg = Arg::ofString(a.get<std::string>());
            else if (a.is_object() && a.contains("object")) {
                b.arg.kind = ParamType::object;
                LoadContext::Scope so(c, "object");
                Codec<Handle<GameObject>>::read(b.arg.object, a["object"], c);
            } else
                c.fail("expected a number, string, true/false or {\"object\": path}");
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "target" && it.key() != "type" && it.key() != "op" && it.key() != "arg") {
                LoadContext::Scope s(c, it.key());
                c.fail("unknown binding field \"" + it.key() + "\"");
            }
    }
    static std::string print(const Binding& b, const PrintContext& p)
    {
        return Codec<Handle<GameObject>>::print(b.target, p) + ":" + b.type + "." + b.operation;
    }
    static void remap(Binding& b, const RemapTable& t)
    {
        Codec<Handle<GameObject>>::remap(b.target, t);
        Codec<Handle<GameObject>>::remap(b.arg.object, t);
    }
};

// ---- rectangles ----
float Canvas::scale() const
{
    const float sw = float(screen::width()) / referenceResolution.x;
    const float sh = float(screen::height()) / referenceResolution.y;
    // Blend in log space, so width and height matching meet in the middle.
    return std::exp(std::log(sw) * (1 - matchWidthOrHeight) + std::log(sh) * matchWidthOrHeight);
}

namespace {
// The parent's rectangle in screen pixels; the canvas fills the screen.
RectTransform::Rect parentScreenRect(const GameObject& o, float& scale)
{
    scale = 1;
    for (const GameObject* p = o.parentPtr(); p; p = p->parentPtr()) {
        if (auto c = p->get<Canvas>()) {
            scale = c->scale();
            break;
        }
    }
    if (const GameObject* p = o.parentPtr()) {
        if (auto prt = p->get<RectTransform>())
            return prt->screenRect();
        if (p->get<Canvas>())
            return {glm::vec2(0.0f), glm::vec2(float(screen::width()), float(screen::height()))};
    }
    return {glm::vec2(0.0f), glm::vec2(float(screen::width()), float(screen::height()))};
}
} // namespace

RectTransform::Rect RectTransform::rect() const
{
    // Size = anchor span of the parent plus sizeDelta, in reference units.
    float scale = 1;
    const Rect parent = parentScreenRect(gameObject(), scale);
    const glm::vec2 span = (anchorMax - anchorMin) * (parent.size / scale);
    const glm::vec2 size = span + sizeDelta;
    return {-pivot * size, size};
}

RectTransform::Rect RectTransform::screenRect() const
{
    float scale = 1;
    const Rect parent = parentScreenRect(gameObject(), scale);
    const Rect local = rect();
    // The pivot sits at the anchors' reference point plus the anchored position; with split
    // anchors the reference is weighted by the pivot.
    const glm::vec2 anchorLo = parent.min + parent.size * anchorMin;
    const glm::vec2 anchorHi = parent.min + parent.size * anchorMax;
    const glm::vec2 ref = anchorLo + (anchorHi - anchorLo) * pivot;
    const glm::vec2 pivotScreen = ref + anchored() * scale;
    const glm::vec3 s = gameObject().localScale();
    const glm::vec2 size = local.size * scale * glm::vec2(s.x, s.y);
    return {pivotScreen - pivot * size, size};
}

bool RectTransform::screenPointToLocal(const glm::vec2& sp, Handle<GameObject> camera, glm::vec2& local) const
{
    local = glm::vec2(0.0f);
    if (camera.isSet() && !camera.get())
        return false;
    float scale = 1;
    parentScreenRect(gameObject(), scale);
    const Rect r = screenRect();
    const glm::vec3 s = gameObject().localScale();
    if (scale == 0 || s.x == 0 || s.y == 0)
        return false;
    const glm::vec2 pivotScreen = r.min + pivot * r.size;
    local = (sp - pivotScreen) / (scale * glm::vec2(s.x, s.y));
    return true;
}

void RectTransform::onLoaded()
{
    // A plain "position" of the object stands unless the content gave an anchored position.
    if (anchoredPosition == glm::vec2(0.0f))
        return;
    const glm::vec3 p = gameObject().localPosition();
    gameObject().setLocalPosition(glm::vec3(anchoredPosition, p.z));
}

glm::vec2 RectTransform::anchored() const { return glm::vec2(gameObject().localPosition()); }

void Button::click()
{
    for (const Binding& b : onClick) {
        try {
            b.invoke();
        } catch (const std::exception& e) {
            log::error(gameObject().name + " Button.onClick: " + e.what());
        }
    }
}

void Slider::setValue(float v)
{
    float nv = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers)
        nv = std::round(nv);
    if (nv == value)
        return;
    value = nv;
    const Arg a = Arg::ofFloat(value);
    for (const Binding& b : onValueChanged) {
        try {
            b.invoke(&a);
        } catch (const std::exception& e) {
            log::error(gameObject().name + " Slider.onValueChanged: " + e.what());
        }
    }
}

float Slider::normalizedValue() const
{
    return maxValue == minValue ? 0.0f : (value - minValue) / (maxValue - minValue);
}

namespace ui {
namespace {
Handle<GameObject>& selection()
{
    static Handle<GameObject> s;
    return s;
}
} // namespace
Handle<GameObject> selected() { return selection(); }
void setSelected(GameObject* o) { selection() = Handle<GameObject>(o); }
} // namespace ui

HR_REGISTER(RectTransform)
{
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}
HR_REGISTER(Canvas)
{
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("sortOrder", &Canvas::sortOrder);
}
HR_REGISTER(Text)
{
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("bold", &Text::bold);
    t.field("outline", &Text::outline);
}
HR_REGISTER(Image)
{
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillMethod", &Image::fillMethod);
    t.field("raycastTarget", &Image::raycastTarget);
    t.field("preserveAspect", &Image::preserveAspect);
}
HR_REGISTER(Button)
{
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("normalColor", &Button::normalColor);
    t.field("pressedColor", &Button::pressedColor);
    t.field("hoverColor", &Button::hoverColor);
    t.field("clickSound", &Button::clickSound);
}
HR_REGISTER(Slider)
{
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("value", &Slider::value);
    t.field("onValueChanged", &Slider::onValueChanged);
}
HR_REGISTER(InputField)
{
    t.field("text", &InputField::text);
    t.field("placeholder", &InputField::placeholder);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("onEndEdit", &InputField::onEndEdit);
}
HR_REGISTER(LayoutGroup)
{
    t.field("direction", &LayoutGroup::direction);
    t.field("spacing", &LayoutGroup::spacing);
    t.field("padding", &LayoutGroup::padding);
    t.field("center", &LayoutGroup::center);
}

} // namespace hr
