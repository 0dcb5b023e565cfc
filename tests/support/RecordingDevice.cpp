/*
 * Turns each call on the device, and each call its resources report, into a DeviceCall of readable
 * text, while a DeviceState and in-memory resources give later calls and draws something real to
 * work on. A device method first goes through Impl::begin, which looks for an armed failure and
 * appends the call; only when that succeeds does the method touch state, create a resource or
 * resolve a draw, and done() then corrects the recorded result where needed. Resources get a
 * pointer to the same Impl as their hooks, so their calls land in the same list, in order. Draws
 * that resolve also leave a DrawRecord, a snapshot of state and vertices.
 */
#include "support/RecordingDevice.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/device/DeviceState.h"
#include "platform/device/MemoryResources.h"

namespace platform {

namespace {

// Always pads to eight digits, so 255 gives "0x000000FF"; with the prefix and the terminator that
// takes 11 of the 16 bytes.
std::string hex(std::uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", v);
  return buffer;
}

// States without a case come out as their decimal number, so a test can still match them.
std::string renderStateName(D3DRENDERSTATETYPE s) {
  switch (s) {
    case D3DRS_ZENABLE: return "D3DRS_ZENABLE";
    case D3DRS_ZWRITEENABLE: return "D3DRS_ZWRITEENABLE";
    case D3DRS_SRCBLEND: return "D3DRS_SRCBLEND";
    case D3DRS_DESTBLEND: return "D3DRS_DESTBLEND";
    case D3DRS_CULLMODE: return "D3DRS_CULLMODE";
    case D3DRS_ZFUNC: return "D3DRS_ZFUNC";
    case D3DRS_ALPHABLENDENABLE: return "D3DRS_ALPHABLENDENABLE";
    case D3DRS_LIGHTING: return "D3DRS_LIGHTING";
  }
  return std::to_string(static_cast<std::uint32_t>(s));
}

// The state decides how the value reads: only the two blend factors get symbolic names, because
// the same number means something else for other states. An unlisted blend factor falls through to
// the decimal form.
std::string renderValueName(D3DRENDERSTATETYPE s, DWORD v) {
  if (s == D3DRS_SRCBLEND || s == D3DRS_DESTBLEND) {
    switch (v) {
      case D3DBLEND_ZERO: return "D3DBLEND_ZERO";
      case D3DBLEND_ONE: return "D3DBLEND_ONE";
      case D3DBLEND_SRCALPHA: return "D3DBLEND_SRCALPHA";
      case D3DBLEND_INVSRCALPHA: return "D3DBLEND_INVSRCALPHA";
      default: break;
    }
  }
  return std::to_string(v);
}

std::string stageStateName(D3DTEXTURESTAGESTATETYPE t) {
  switch (t) {
    case D3DTSS_COLOROP: return "D3DTSS_COLOROP";
    case D3DTSS_COLORARG1: return "D3DTSS_COLORARG1";
    case D3DTSS_COLORARG2: return "D3DTSS_COLORARG2";
    case D3DTSS_ALPHAOP: return "D3DTSS_ALPHAOP";
    case D3DTSS_ALPHAARG1: return "D3DTSS_ALPHAARG1";
    case D3DTSS_ALPHAARG2: return "D3DTSS_ALPHAARG2";
    case D3DTSS_ADDRESSU: return "D3DTSS_ADDRESSU";
    case D3DTSS_ADDRESSV: return "D3DTSS_ADDRESSV";
    case D3DTSS_MAGFILTER: return "D3DTSS_MAGFILTER";
    case D3DTSS_MINFILTER: return "D3DTSS_MINFILTER";
    case D3DTSS_MIPFILTER: return "D3DTSS_MIPFILTER";
  }
  return std::to_string(static_cast<std::uint32_t>(t));
}

// Values are named per group of types, since operations, address modes and filters reuse the same
// small numbers. A value its group doesn't list, or a type outside the groups, ends up as a
// decimal number.
std::string stageValueName(D3DTEXTURESTAGESTATETYPE t, DWORD v) {
  switch (t) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
      if (v == D3DTOP_MODULATE) return "D3DTOP_MODULATE";
      if (v == D3DTOP_SELECTARG1) return "D3DTOP_SELECTARG1";
      if (v == D3DTOP_SELECTARG2) return "D3DTOP_SELECTARG2";
      if (v == D3DTOP_DISABLE) return "D3DTOP_DISABLE";
      break;
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
      if (v == D3DTADDRESS_WRAP) return "D3DTADDRESS_WRAP";
      if (v == D3DTADDRESS_CLAMP) return "D3DTADDRESS_CLAMP";
      break;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    case D3DTSS_MIPFILTER:
      if (v == D3DTEXF_POINT) return "D3DTEXF_POINT";
      if (v == D3DTEXF_LINEAR) return "D3DTEXF_LINEAR";
      if (v == D3DTEXF_NONE) return "D3DTEXF_NONE";
      break;
    default: break;
  }
  return std::to_string(v);
}

std::string transformName(D3DTRANSFORMSTATETYPE t) {
  switch (t) {
    case D3DTS_VIEW: return "D3DTS_VIEW";
    case D3DTS_PROJECTION: return "D3DTS_PROJECTION";
    case D3DTS_WORLD: return "D3DTS_WORLD";
  }
  return std::to_string(static_cast<std::uint32_t>(t));
}

std::string primitiveName(D3DPRIMITIVETYPE t) {
  if (t == D3DPT_TRIANGLELIST) return "D3DPT_TRIANGLELIST";
  if (t == D3DPT_TRIANGLESTRIP) return "D3DPT_TRIANGLESTRIP";
  return std::to_string(static_cast<std::uint32_t>(t));
}

// Also used for formats a test passes in to be refused, so an unlisted one is written as its
// number rather than treated as an error.
std::string formatName(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8: return "D3DFMT_A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "D3DFMT_X8R8G8B8";
    case D3DFMT_L8: return "D3DFMT_L8";
    case D3DFMT_D16: return "D3DFMT_D16";
    case D3DFMT_INDEX16: return "D3DFMT_INDEX16";
    case D3DFMT_INDEX32: return "D3DFMT_INDEX32";
    default: return std::to_string(static_cast<std::uint32_t>(f));
  }
}

// Texts start with the char '(', not the string "(": g++ 12 at -O3 reports a
// false -Wrestrict inside the library's insert for "(" + std::string&&.
std::string rectText(const RECT& r) {
  // A rectangle from 0,0 to 16,32 reads "(0,0)-(16,32)": left and top first, then right and
  // bottom.
  return '(' + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// One armed failure, kept in the list for its call name. Impl::armed counts it down and removes it
// once it has fired, unless the countdown started at 0.
struct Failure {
  int countdown;  // fails when it reaches 1; 0 = always
  HRESULT code;
};

}  // namespace

// Joins the arguments with a comma and a space, with none before the first: the name
// setRenderState with D3DRS_LIGHTING and 0 gives "setRenderState(D3DRS_LIGHTING, 0)". Without
// arguments it ends in "()".
std::string DeviceCall::text() const {
  std::string out = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
  return out + ")";
}

// The part of the device its resources talk to. It writes into the owner's call list, so calls on
// the device and on its resources share one order.
struct RecordingDevice::Impl : ResourceHooks {
  RecordingDevice& owner;
  DeviceState state;
  struct Entry {
    int id;
    std::string label;
  };
  // Keyed by address and not owning: the caller's unique_ptr owns the resource. An entry has to go
  // when its resource does, or a new resource at the same address could be taken for the old one.
  std::unordered_map<const Resource*, Entry> resources;
  // Starts at 1 because resourceId answers 0 for an unknown resource. All kinds draw from this one
  // counter and numbers are not reused.
  int nextId = 1;
  std::unordered_map<std::string, std::vector<Failure>> failures;

  explicit Impl(RecordingDevice& o) : owner(o) {}

  // Resources belong to the callers and may outlive the device, so each one still registered is
  // detached from these hooks before they disappear. The casts find out which of the four kinds an
  // entry is.
  ~Impl() override {
    for (auto& [resource, entry] : resources) {
      auto* r = const_cast<Resource*>(resource);
      if (auto* b = dynamic_cast<MemoryVertexBuffer*>(r)) b->detach();
      if (auto* b = dynamic_cast<MemoryIndexBuffer*>(r)) b->detach();
      if (auto* s = dynamic_cast<MemorySurface*>(r)) s->detach();
      if (auto* t = dynamic_cast<MemoryTexture*>(r)) t->detach();
    }
  }

  // Looks only at the address, so an unregistered resource, such as one made by another device,
  // yields "unknown".
  std::string label(const Resource* r) const {
    if (!r) return "null";
    auto it = resources.find(r);
    return it == resources.end() ? "unknown" : it->second.label;
  }

  // Runs only after a creation has succeeded, so refused creations use up no number. A vertex
  // buffer followed by a texture on a new device become "vb#1" and "tex#2".
  void add(const Resource* r, const char* kind) {
    const int id = nextId++;
    resources[r] = Entry{id, std::string(kind) + "#" + std::to_string(id)};
  }

  // Takes an armed failure for this call, if any.
  HRESULT armed(const std::string& name) {
    // Entries are tried in the order they were armed, and a call that fires one leaves those
    // behind it uncounted. Two failNext calls with codes A and B on one name therefore make the
    // next call fail with A and the one after it with B.
    auto it = failures.find(name);
    if (it == failures.end()) return D3D_OK;
    auto& list = it->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // A permanent failure stays in the list and ends the search, so entries armed after it do
      // not advance while it is there.
      if (list[i].countdown == 0) return list[i].code;
      if (--list[i].countdown == 0) {
        // The code is copied out first because erase destroys the entry; returning at once also
        // means the shifted indices no longer matter.
        const HRESULT code = list[i].code;
        list.erase(list.begin() + static_cast<long>(i));
        return code;
      }
    }
    return D3D_OK;
  }

  // Records a call; returns the armed failure or D3D_OK.
  HRESULT begin(const std::string& name, std::vector<std::string> args) {
    // The failure is looked up before the call is appended, so the record carries the injected
    // code from the start, and a failed call is recorded like any other.
    const HRESULT hr = armed(name);
    owner.calls_.push_back(DeviceCall{name, std::move(args), hr});
    return hr;
  }
  // Overwrites the result of the newest record. It may only follow the matching begin() with no
  // other recorded call in between, otherwise it would change the wrong entry.
  HRESULT done(HRESULT hr) {
    owner.calls_.back().result = hr;
    return hr;
  }

  // Puts the label of the resource first and the numbers after it. Going through begin() lets
  // failNext and its siblings work on resource calls by name as well.
  HRESULT resourceCall(const char* name, const Resource& resource, std::initializer_list<std::int64_t> args) override {
    std::vector<std::string> text{label(&resource)};
    for (auto a : args) text.push_back(std::to_string(a));
    return begin(name, std::move(text));
  }
  void resourceCallDone(const char*, const Resource&, HRESULT result) override { done(result); }
  // The label has to be read before the entry is erased, or the record would say "unknown". The
  // state holds bare pointers to bound resources, so it must forget this one too. The release is
  // appended directly, without asking for an armed failure.
  void resourceDestroyed(Resource& resource) override {
    owner.calls_.push_back(DeviceCall{"release", {label(&resource)}, D3D_OK});
    state.forget(&resource);
    resources.erase(&resource);
  }
};

// impl_ is the first member, so the rest of the device is not yet constructed here; the Impl
// constructor may only store the reference.
RecordingDevice::RecordingDevice() : impl_(std::make_unique<Impl>(*this)) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it. calls_ is declared after
// impl_ and so is destroyed before it: ~Impl must not record anything.
RecordingDevice::~RecordingDevice() = default;

void RecordingDevice::failNext(const std::string& name, HRESULT code) { failNth(name, 1, code); }
void RecordingDevice::failNth(const std::string& name, int n, HRESULT code) {
  // An n below 1 is ignored; a stored 0 would otherwise mean a failure on every call.
  if (n >= 1) impl_->failures[name].push_back(Failure{n, code});
}
// Countdown entries armed earlier for the same name are still tried first. After failNext with A
// and then failAlways with B, the first call returns A and later ones return B.
void RecordingDevice::failAlways(const std::string& name, HRESULT code) {
  impl_->failures[name].push_back(Failure{0, code});
}
// Drops the pending countdowns as well as the permanent failures, for all names.
void RecordingDevice::clearFailures() { impl_->failures.clear(); }

std::vector<DeviceCall> RecordingDevice::callsNamed(const std::string& name) const {
  std::vector<DeviceCall> out;
  for (const auto& c : calls_)
    if (c.name == name) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingDevice::callNames() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.name);
  return out;
}

int RecordingDevice::countOf(const std::string& name) const {
  int n = 0;
  for (const auto& c : calls_) n += c.name == name;
  return n;
}

// Forgets only what was recorded. Device state, registered resources, their numbers and armed
// failures stay, so a test can do its set-up, clear the record and look at just the calls that
// follow.
void RecordingDevice::clearRecord() {
  calls_.clear();
  draws_.clear();
}

// Reads the state directly: unlike getRenderState it adds no record and cannot be made to fail, so
// checking a value doesn't disturb what is being checked.
DWORD RecordingDevice::renderState(D3DRENDERSTATETYPE s) const { return impl_->state.r(s); }
DWORD RecordingDevice::stageState(D3DTEXTURESTAGESTATETYPE t) const { return impl_->state.s(t); }
D3DMATRIX RecordingDevice::transform(D3DTRANSFORMSTATETYPE t) const {
  D3DMATRIX m;
  impl_->state.getTransform(t, m);
  return m;
}
// Counts resources created through this device and not yet destroyed; 0 at the end of a test means
// that the code under test released them all.
int RecordingDevice::liveResources() const { return static_cast<int>(impl_->resources.size()); }
int RecordingDevice::resourceId(const Resource* r) const {
  auto it = impl_->resources.find(r);
  return it == impl_->resources.end() ? 0 : it->second.id;
}

// Returns a copy taken without a recorded lock. A null pointer fails all four casts and gives an
// empty vector, as does an unknown kind of resource.
std::vector<std::uint8_t> RecordingDevice::contents(const Resource* r) const {
  if (auto* b = dynamic_cast<const MemoryVertexBuffer*>(r)) return b->bytes();
  if (auto* b = dynamic_cast<const MemoryIndexBuffer*>(r)) return b->bytes();
  if (auto* s = dynamic_cast<const MemorySurface*>(r)) return s->image().bytes();
  if (auto* t = dynamic_cast<const MemoryTexture*>(r)) return t->level0().bytes();
  return {};
}

// ---- Device ------------------------------------------------------------------

HRESULT RecordingDevice::getDeviceCaps(D3DCAPS& out) {
  const HRESULT hr = impl_->begin("getDeviceCaps", {});
  // On an injected failure the caller's structure stays as it was. The same holds for
  // getDisplayMode.
  if (succeeded(hr)) out = caps_;
  return hr;
}

HRESULT RecordingDevice::getDisplayMode(D3DDISPLAYMODE& out) {
  const HRESULT hr = impl_->begin("getDisplayMode", {});
  if (succeeded(hr)) out = mode_;
  return hr;
}

HRESULT RecordingDevice::testCooperativeLevel() {
  const HRESULT hr = impl_->begin("testCooperativeLevel", {});
  // An armed failure wins over the level set by the test. Otherwise the record, which begin()
  // filled with D3D_OK, takes on cooperative_.
  return impl_->done(failed(hr) ? hr : cooperative_);
}

HRESULT RecordingDevice::reset(D3DPRESENT_PARAMETERS& params) {
  const HRESULT hr =
      impl_->begin("reset", {std::to_string(params.backBufferWidth), std::to_string(params.backBufferHeight),
                             formatName(params.backBufferFormat), params.windowed ? "windowed" : "fullscreen"});
  // A failed reset changes nothing: the states, lastReset_ and the cooperative level remain, so
  // the caller can try again.
  if (failed(hr)) return hr;
  lastReset_ = params;
  impl_->state.restoreDefaults();
  // Only "not reset" is cured by a reset. Any other level the test has set, such as
  // D3DERR_DEVICELOST, remains until the test changes it.
  if (cooperative_ == D3DERR_DEVICENOTRESET) cooperative_ = D3D_OK;
  return hr;
}

HRESULT RecordingDevice::beginScene() { return impl_->begin("beginScene", {}); }
HRESULT RecordingDevice::endScene() { return impl_->begin("endScene", {}); }

HRESULT RecordingDevice::clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                               DWORD stencil) {
  std::vector<std::string> args{std::to_string(count)};
  // With null rects only the count is recorded. A clear of 0 rectangles with flags 3, colour
  // 0xFF000000, depth 1 and stencil 0 reads "clear(0, 3, 0xFF000000, 1.000000, 0)".
  for (DWORD i = 0; rects && i < count; ++i) args.push_back(rectText(rects[i]));
  args.push_back(std::to_string(flags));
  args.push_back(hex(colour));
  args.push_back(std::to_string(z));
  args.push_back(std::to_string(stencil));
  return impl_->begin("clear", std::move(args));
}

HRESULT RecordingDevice::present() { return impl_->begin("present", {}); }

HRESULT RecordingDevice::setRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const HRESULT hr = impl_->begin("setRenderState", {renderStateName(state), renderValueName(state, value)});
  // An injected failure leaves the state untouched. Otherwise the state's own answer becomes both
  // the return value and the recorded result, so a refusal by DeviceState shows up in the record.
  // The other state setters and getters work the same way.
  return failed(hr) ? hr : impl_->done(impl_->state.setRender(state, value));
}

HRESULT RecordingDevice::getRenderState(D3DRENDERSTATETYPE state, DWORD& value) {
  // Only the state asked for is recorded, not the value handed back.
  const HRESULT hr = impl_->begin("getRenderState", {renderStateName(state)});
  return failed(hr) ? hr : impl_->done(impl_->state.getRender(state, value));
}

HRESULT RecordingDevice::setTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  const HRESULT hr =
      impl_->begin("setTextureStageState", {std::to_string(stage), stageStateName(type), stageValueName(type, value)});
  return failed(hr) ? hr : impl_->done(impl_->state.setStage(stage, type, value));
}

HRESULT RecordingDevice::getTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD& value) {
  const HRESULT hr = impl_->begin("getTextureStageState", {std::to_string(stage), stageStateName(type)});
  return failed(hr) ? hr : impl_->done(impl_->state.getStage(stage, type, value));
}

HRESULT RecordingDevice::setDrawArea(const RECT* rect) {
  const HRESULT hr = impl_->begin("setDrawArea", {rect ? rectText(*rect) : std::string("null")});
  // The area lives only in the record: it is not stored in the state, and DrawRecord says nothing
  // about it.
  return failed(hr) ? hr : impl_->done(D3D_OK);
}

HRESULT RecordingDevice::setTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
  std::vector<std::string> args{transformName(type)};
  // The sixteen elements follow the name row by row, giving 17 arguments, each with six decimals
  // as std::to_string writes floats.
  for (const auto& row : matrix.m)
    for (float v : row) args.push_back(std::to_string(v));
  const HRESULT hr = impl_->begin("setTransform", std::move(args));
  return failed(hr) ? hr : impl_->done(impl_->state.setTransform(type, matrix));
}

HRESULT RecordingDevice::getTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) {
  const HRESULT hr = impl_->begin("getTransform", {transformName(type)});
  return failed(hr) ? hr : impl_->done(impl_->state.getTransform(type, matrix));
}

HRESULT RecordingDevice::createVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            std::unique_ptr<VertexBuffer>& out) {
  const HRESULT hr = impl_->begin("createVertexBuffer",
                                  {std::to_string(length), std::to_string(usage), hex(fvf), std::to_string(pool)});
  // In the create methods an injected failure comes before the argument checks, and out is
  // assigned only after all of them pass, so a failed creation leaves the caller's pointer alone.
  if (failed(hr)) return hr;
  if (length == 0) return impl_->done(D3DERR_INVALIDCALL);
  if (length > kMaxBufferBytes) return impl_->done(E_OUTOFMEMORY);
  // Usage, fvf and pool are recorded but don't reach the buffer. It gets the Impl as its hooks,
  // and add() must follow so that later calls can name it.
  out = std::make_unique<MemoryVertexBuffer>(impl_.get(), length);
  impl_->add(out.get(), "vb");
  return hr;
}

HRESULT RecordingDevice::createIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           std::unique_ptr<IndexBuffer>& out) {
  const HRESULT hr = impl_->begin(
      "createIndexBuffer", {std::to_string(length), std::to_string(usage), formatName(format), std::to_string(pool)});
  if (failed(hr)) return hr;
  // The format is checked before the size limit, so an oversized buffer with a wrong format
  // reports D3DERR_INVALIDCALL rather than E_OUTOFMEMORY.
  if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return impl_->done(D3DERR_INVALIDCALL);
  if (length > kMaxBufferBytes) return impl_->done(E_OUTOFMEMORY);
  out = std::make_unique<MemoryIndexBuffer>(impl_.get(), length, format);
  impl_->add(out.get(), "ib");
  return hr;
}

HRESULT RecordingDevice::createTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, std::unique_ptr<Texture>& out) {
  const HRESULT hr =
      impl_->begin("createTexture", {std::to_string(width), std::to_string(height), std::to_string(levels),
                                     std::to_string(usage), formatName(format), std::to_string(pool)});
  if (failed(hr)) return hr;
  // The limits come from the caps the test has set: with the square-only bit a 64 by 32 texture is
  // refused, without it the shape is no obstacle.
  const bool square = (caps_.textureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
  if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
      (square && width != height) || !validTextureFormat(format))
    return impl_->done(D3DERR_INVALIDCALL);
  // Zero asks for the full mip chain. The record was made earlier and keeps the 0 the caller
  // passed.
  if (levels == 0) levels = fullChainLevels(width, height);
  out = std::make_unique<MemoryTexture>(impl_.get(), width, height, levels, format, pool);
  impl_->add(out.get(), "tex");
  return hr;
}

HRESULT RecordingDevice::createImageSurface(UINT width, UINT height, D3DFORMAT format, std::unique_ptr<Surface>& out) {
  const HRESULT hr =
      impl_->begin("createImageSurface", {std::to_string(width), std::to_string(height), formatName(format)});
  if (failed(hr)) return hr;
  // Surfaces are held to kMaxSurfaceSide, not to the texture limits or the square-only bit in the
  // caps, so an image too large for a texture may still load into a surface.
  if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide || !validTextureFormat(format))
    return impl_->done(D3DERR_INVALIDCALL);
  out = std::make_unique<MemorySurface>(impl_.get(), width, height, format);
  impl_->add(out.get(), "surf");
  return hr;
}

HRESULT RecordingDevice::copyRects(Surface* source, const RECT* sourceRects, UINT count, Texture* dest,
                                   const POINT* destPoints) {
  // One rectangle copied to 4,8 reads "copyRects(surf#1, (0,0)-(16,16), tex#2, (4,8))". Null
  // arrays add nothing, and the count itself is not recorded.
  std::vector<std::string> args{impl_->label(source)};
  for (UINT i = 0; sourceRects && i < count; ++i) args.push_back(rectText(sourceRects[i]));
  args.push_back(impl_->label(dest));
  for (UINT i = 0; destPoints && i < count; ++i)
    args.push_back('(' + std::to_string(destPoints[i].x) + "," + std::to_string(destPoints[i].y) + ")");
  const HRESULT hr = impl_->begin("copyRects", std::move(args));
  if (failed(hr)) return hr;
  // The casts reject null pointers and foreign implementations in one step, since both come out
  // null.
  auto* s = dynamic_cast<MemorySurface*>(source);
  auto* t = dynamic_cast<MemoryTexture*>(dest);
  if (!s || !t) return impl_->done(D3DERR_INVALIDCALL);
  // Needed only as an argument of copyImageRects; nothing here reads it.
  RECT changed;
  return impl_->done(copyImageRects(s->image(), sourceRects, count, t->level0(), destPoints, changed));
}

HRESULT RecordingDevice::updateTextureRect(Texture* dest, const RECT* rect, const void* pixels, UINT pitch) {
  // The pixels are not part of the record; a test that cares about them reads the texture back
  // through contents().
  const HRESULT hr =
      impl_->begin("updateTextureRect", {impl_->label(dest), rect ? rectText(*rect) : "null", std::to_string(pitch)});
  if (failed(hr)) return hr;
  auto* t = dynamic_cast<MemoryTexture*>(dest);
  if (!t) return impl_->done(D3DERR_INVALIDCALL);
  return impl_->done(updateImageRect(t->level0(), rect, pixels, pitch));
}

HRESULT RecordingDevice::setVertexShader(DWORD fvf) {
  const HRESULT hr = impl_->begin("setVertexShader", {hex(fvf)});
  // The value is stored as the vertex format without any check here.
  if (succeeded(hr)) impl_->state.fvf = fvf;
  return hr;
}

HRESULT RecordingDevice::setStreamSource(UINT stream, VertexBuffer* buffer, UINT stride) {
  const HRESULT hr =
      impl_->begin("setStreamSource", {std::to_string(stream), impl_->label(buffer), std::to_string(stride)});
  if (failed(hr)) return hr;
  // Only stream 0 exists. Another number is refused after being recorded, and the current binding
  // stays.
  if (stream != 0) return impl_->done(D3DERR_INVALIDCALL);
  // A bare pointer, which the state must drop when the buffer is destroyed; resourceDestroyed sees
  // to that. Null is accepted and recorded as "null".
  impl_->state.stream = buffer;
  impl_->state.stride = stride;
  return hr;
}

HRESULT RecordingDevice::setIndices(IndexBuffer* buffer, UINT baseVertex) {
  const HRESULT hr = impl_->begin("setIndices", {impl_->label(buffer), std::to_string(baseVertex)});
  if (failed(hr)) return hr;
  impl_->state.indices = buffer;
  impl_->state.baseVertex = baseVertex;
  return hr;
}

HRESULT RecordingDevice::setTexture(DWORD stage, Texture* texture) {
  const HRESULT hr = impl_->begin("setTexture", {std::to_string(stage), impl_->label(texture)});
  if (failed(hr)) return hr;
  // Just one texture stage can be bound, so the state has a single texture pointer and draws need
  // only one texture number.
  if (stage != 0) return impl_->done(D3DERR_INVALIDCALL);
  impl_->state.texture = texture;
  return hr;
}

namespace {

// Copies everything by value, so later state changes or buffer writes don't alter the record. The
// texture is kept as a bare pointer, which is why its number is stored too: that still identifies
// it after the texture is gone.
DrawRecord recordDraw(const DeviceState& state, const DrawSource& source, bool indexed, D3DPRIMITIVETYPE type,
                      UINT primitiveCount, int textureId, UINT minIndex) {
  DrawRecord d;
  d.indexed = indexed;
  d.type = type;
  d.primitiveCount = primitiveCount;
  d.texture = state.texture;
  d.textureId = textureId;
  d.alphaBlend = state.r(D3DRS_ALPHABLENDENABLE) != 0;
  d.srcBlend = state.r(D3DRS_SRCBLEND);
  d.destBlend = state.r(D3DRS_DESTBLEND);
  d.magFilter = state.s(D3DTSS_MAGFILTER);
  d.minFilter = state.s(D3DTSS_MINFILTER);
  auto vertexAt = [&](std::uint32_t i) {
    DrawnVertex v;
    // memcpy reads the vertex whatever the alignment of the bytes, and the index is widened first
    // so the offset is not computed in 32 bits.
    std::memcpy(&v, source.vertices + static_cast<std::size_t>(i) * KESTRUNE_VERTEX_SIZE, sizeof v);
    return v;
  };
  if (indexed) {
    for (auto i : source.indices) {
      // source.indices count from minIndex, so it is added back for the record, while the vertex
      // lookup uses the relative value. With minIndex 4, relative indices 0, 1, 2 are recorded as
      // 4, 5, 6 and fetch vertices 0, 1, 2 of the source.
      d.indices.push_back(i + minIndex);
      d.vertices.push_back(vertexAt(i));
    }
  } else {
    for (UINT i = 0; i < source.vertexCount; ++i) d.vertices.push_back(vertexAt(i));
  }
  return d;
}

}  // namespace

// recordDraw steps by KESTRUNE_VERTEX_SIZE but copies sizeof(DrawnVertex) bytes. If the two ever
// differed, it would read past a vertex or miss part of it, so the build stops instead.
static_assert(sizeof(DrawnVertex) == KESTRUNE_VERTEX_SIZE);

HRESULT RecordingDevice::drawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  const HRESULT hr =
      impl_->begin("drawPrimitive", {primitiveName(type), std::to_string(startVertex), std::to_string(primitiveCount)});
  if (failed(hr)) return hr;
  DrawSource source;
  // The zeros stand in for the index range, which a non-indexed draw doesn't have. resolveDraw
  // works from the bound buffers and decides whether the draw is valid.
  const HRESULT checked = resolveDraw(impl_->state, false, type, 0, 0, startVertex, primitiveCount, source);
  // A refused draw appears in calls() with its code but not in draws(), so the two lists can
  // differ in length.
  if (failed(checked)) return impl_->done(checked);
  draws_.push_back(recordDraw(impl_->state, source, false, type, primitiveCount, resourceId(impl_->state.texture), 0));
  return hr;
}

HRESULT RecordingDevice::drawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                              UINT primitiveCount) {
  const HRESULT hr =
      impl_->begin("drawIndexedPrimitive", {primitiveName(type), std::to_string(minIndex), std::to_string(numVertices),
                                            std::to_string(startIndex), std::to_string(primitiveCount)});
  if (failed(hr)) return hr;
  DrawSource source;
  const HRESULT checked =
      resolveDraw(impl_->state, true, type, minIndex, numVertices, startIndex, primitiveCount, source);
  if (failed(checked)) return impl_->done(checked);
  // minIndex is passed along so that the recorded indices match the contents of the index buffer.
  draws_.push_back(
      recordDraw(impl_->state, source, true, type, primitiveCount, resourceId(impl_->state.texture), minIndex));
  return hr;
}

}  // namespace platform
