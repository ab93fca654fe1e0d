#include "core/actions.hpp"

#include "core/control_names.hpp"
#include "core/data_cipher.hpp"
#include "core/result_formats.hpp"
#include "core/work_buffer.hpp"

namespace strcrypt {
namespace {

// Keeps the window answering while a list is built, and stops the list once a nested action
// has replaced the buffer that is being listed.
class HostPump final : public EntryPump {
 public:
  explicit HostPump(ActionHost& host) : host_(host), generation_(WorkBufferGeneration()) {}
  bool AfterEntry() override {
    host_.ProcessEvents();
    return WorkBufferGeneration() == generation_;
  }
  std::size_t EntriesPerCall() const override { return host_.ListEntriesPerEvents(); }

 private:
  ActionHost& host_;
  std::uint64_t generation_;
};

}  // namespace

CipherKind KindFromSelection(std::int32_t selection) {
  return selection == 0 ? kDesKind : kRc4Kind;
}

void EncryptAction(ActionHost& host) {
  const CipherKind kind = KindFromSelection(host.ReadSelection(control::kAlgorithm));
  // The text read is the action's own: its spaces go where it is, not from a copy of megabytes.
  Bytes input = host.ReadText(control::kInput).Release();
  RemoveAllSpacesInPlace(input);
  ReplaceWorkBuffer(ByteString(std::move(input)));
  // Reading megabytes and encrypting them each hold the window a tenth of a second and more.
  // What the user does in between still waits for the list, as it always has; should anything
  // else have run an action meanwhile, that action's result stands.
  const std::uint64_t generation = WorkBufferGeneration();
  host.AnswerWindow();
  if (WorkBufferGeneration() != generation) return;
  const Text password = host.ReadText(control::kPassword);
  ReplaceWorkBuffer(EncryptData(WorkBuffer(), password, kind));
  PublishResult(host, kind, kEncryptCodeLineHead, password);
}

void DecryptAction(ActionHost& host) {
  const CipherKind kind = KindFromSelection(host.ReadSelection(control::kAlgorithm));
  const Text password = host.ReadText(control::kPassword);
  ReplaceWorkBuffer(DecryptData(WorkBuffer(), password, kind));
  PublishResult(host, kind, kDecryptCodeLineHead, password);
}

CipherKind PastedKind(const ParsedResult& pasted, std::optional<CipherKind> chosen,
                      CipherKind otherwise) {
  return chosen.value_or(pasted.kind.value_or(otherwise));
}

void DecryptPastedAction(ActionHost& host, ParsedResult pasted) {
  const CipherKind kind =
      PastedKind(pasted, std::nullopt, KindFromSelection(host.ReadSelection(control::kAlgorithm)));
  const Text password = pasted.password ? *pasted.password : host.ReadText(control::kPassword);
  // In place: the bytes read from the list are the only copy held.
  ReplaceWorkBuffer(DecryptDataInPlace(std::move(pasted.data).Release(), password, kind));
  PublishResult(host, kind, kDecryptCodeLineHead, password);
}

void PublishResult(ActionHost& host, CipherKind kind, std::string_view code_line_head,
                   const Text& password) {
  host.WriteText(control::kResultText, BytesToText(WorkBuffer()));
  HostPump pump(host);
  std::optional<Text> byte_list = FormatByteList(WorkBuffer().View(), pump);
  if (!byte_list) return;
  // The list ran the window's events: the window may have been closed meanwhile.
  host.RequireWindow();
  const Text end = CodeLineEnd(password, kind);
  host.WriteCodeLineParts(control::kCodeLine, code_line_head, *byte_list, end);
  host.WriteText(control::kByteList, std::move(*byte_list));
}

}  // namespace strcrypt
