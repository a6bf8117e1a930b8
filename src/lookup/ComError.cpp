#include "lookup/ComError.h"

namespace lexidart {

// The message text is not shared: each copy makes its own when asked.
_com_error::_com_error(const _com_error& other) noexcept : hr(other.hr) {
  IErrorInfo* shared = other.info.get();
  if (shared != nullptr) shared->AddRef();
  *info.put() = shared;
}

OwnedBstr _com_error::Description() const noexcept {
  OwnedBstr description;
  if (!info) return description;
  BSTR text = nullptr;
  if (FAILED(info->GetDescription(&text))) text = nullptr;
  description.reset(text);
  if (description && BstrLengthAtRunTime(description.get()) == 0) description.reset();
  return description;
}

const wchar_t* _com_error::ErrorMessage() const noexcept {
  if (!messageText) messageText = HResultMessage(hr);
  return messageText ? messageText.get() : L"Unknown error";
}

}  // namespace lexidart
