/*
 * Answers a screen reader's WM_GETOBJECT for a result view's client area with a COM object that
 * implements IAccessible over the view's handle and reads the window afresh on every call.
 * AnswerAccessibilityRequest creates the object holding one reference, hands it out through
 * LresultFromObject, which adds its own, and then drops the first one, so the object lives only as
 * long as its clients hold it. Each property method checks its out pointer first, then that the
 * child asked for is the object itself, and only then reads the window.
 */
#include "app/win32/result_view_accessible.hpp"

// After <windows.h>, which they build on.
#include <oleacc.h>

#include <atomic>
#include <string>

namespace strcrypt::app::win32 {
namespace {

// The object has no children, so each call naming a child must name CHILDID_SELF as a VT_I4
// variant; any other child id is refused with E_INVALIDARG.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Knows the view by its handle only and reads it when asked, so that it may outlive the view:
// a screen reader can hold it for as long as it likes.
class ResultViewAccessible final : public IAccessible {
 public:
  explicit ResultViewAccessible(HWND view) : view_(view) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
        IsEqualIID(id, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at the creator's one reference, and Release deletes the object at zero, which
  // is why the destructor is private and the object is only ever made with new.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: callers use the IAccessible methods themselves.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: one element without children.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    // The object may outlive its view, so each call that reads the window checks the handle first
    // and fails with E_FAIL once the view is gone.
    if (IsWindow(view_) == FALSE) return E_FAIL;
    return AccessibleObjectFromWindow(view_, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                      reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (child == nullptr) return E_POINTER;
    *child = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Nothing(child, name);  // the label beside the view names it, as for an edit box
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    if (IsWindow(view_) == FALSE) return E_FAIL;
    // The value is whatever the view answers to WM_GETTEXTLENGTH and WM_GETTEXT; the buffer has
    // room for the terminator, and the string is cut to the count actually copied.
    const int length = GetWindowTextLengthW(view_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(view_, text.data(), length + 1)));
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *value == nullptr ? E_OUTOFMEMORY : S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Nothing(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    if (!IsSelf(child)) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    if (!IsSelf(child)) return E_INVALIDARG;
    state->vt = VT_I4;
    state->lVal = STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE;
    // Focused is added only while the view itself holds the keyboard focus at the time of the
    // call.
    if (GetFocus() == view_) state->lVal |= STATE_SYSTEM_FOCUSED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Nothing(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Nothing(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    // S_FALSE with an empty variant says that no part of this object has the focus.
    if (GetFocus() != view_) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Nothing(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    // Only taking the focus is honoured; any other flags return S_FALSE and change nothing.
    if ((flags & SELFLAG_TAKEFOCUS) == 0) return S_FALSE;
    SetFocus(view_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    if (!IsSelf(child)) return E_INVALIDARG;
    RECT area;
    if (GetClientRect(view_, &area) == FALSE) return E_FAIL;
    // The client rectangle's two corners are mapped into screen coordinates, which accessible
    // locations are given in.
    MapWindowPoints(view_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    *left = area.left;
    *top = area.top;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* end) override {
    if (end != nullptr) VariantInit(end);
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    if (child == nullptr) return E_POINTER;
    VariantInit(child);
    RECT area;
    GetClientRect(view_, &area);
    POINT point{x, y};
    ScreenToClient(view_, &point);
    // The point arrives in screen coordinates; outside the client area, S_FALSE with an empty
    // variant says that nothing of this object is there.
    if (PtInRect(&area, point) == FALSE) return S_FALSE;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~ResultViewAccessible() = default;

  // Shared answer for the text properties the view has none of: a null string, with S_FALSE for
  // the object itself and E_INVALIDARG for any other child.
  static HRESULT Nothing(const VARIANT& child, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    return IsSelf(child) ? S_FALSE : E_INVALIDARG;
  }

  HWND view_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

LRESULT AnswerAccessibilityRequest(HWND view, WPARAM flags, LPARAM object) {
  // Only the client object is answered here; every other object id goes to the default procedure.
  if (static_cast<LONG>(object) != OBJID_CLIENT) {
    return DefWindowProcW(view, WM_GETOBJECT, flags, object);
  }
  auto* accessible = new ResultViewAccessible(view);
  // Whether or not this succeeds, the creator's reference is released below, so an object that no
  // client took is freed there.
  LRESULT answer = LresultFromObject(__uuidof(IAccessible), flags, accessible);
  // Nothing else in the program needs COM: its thread joins it when a screen reader first asks,
  // and stays in it.
  if (answer == static_cast<LRESULT>(CO_E_NOTINITIALIZED) &&
      SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    // The same object is offered once more after the thread joins; if joining fails, the first
    // answer, the error, is returned.
    answer = LresultFromObject(__uuidof(IAccessible), flags, accessible);
  }
  accessible->Release();
  return answer;
}

}  // namespace strcrypt::app::win32
