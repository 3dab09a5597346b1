/*
 * Backs the page properties dialog for one grid position at a time. The owner opens it with a
 * Receiver, and ShowPosition fills the boxes from a PageValues snapshot. Edits, rotation, browsing
 * and centring change the boxes and then send the receiver a code together with the position
 * index. values() reads the boxes back into PageValues, and TakeValues copies such values onto a
 * TemplatePage. Editing any box ticks Keep Custom, except while the dialog is filling itself.
 */
#include "templates/page_properties.h"

#include "core/paths.h"
#include "core/text.h"
#include "templates/layout.h"
#include "templates/template_text.h"

namespace folvane {

PageValues ValuesOf(const TemplatePage& page) {
  return {page.ScaleX, page.ScaleY, page.Width, page.Depth, page.CropX,
          page.CropY,  page.Rotation, page.Name, page.Custom};
}

void TakeValues(const PageValues& values, TemplatePage& page) {
  page.ScaleX = values.ScaleX;
  page.ScaleY = values.ScaleY;
  page.Width = values.Width;
  page.Depth = values.Depth;
  page.CropX = values.CropX;
  page.CropY = values.CropY;
  page.Rotation = values.Rotation;
  page.Name = values.Name;
  page.Custom = values.Custom;
}

PageProperties::PageProperties(Dialogs& dialogs, PageBoxFinder& boxes)
    : dialogs_(dialogs), boxes_finder_(boxes) {}

void PageProperties::Open(Receiver receiver, const void* owner) {
  if (open_) Close();
  receiver_ = std::move(receiver);
  owner_ = owner;
  open_ = true;
  ready_ = true;
  // While no position is shown Send does nothing, so nothing reaches the new receiver until
  // ShowPosition.
  index_ = -1;
  caption_ = kCaption;
  Notify();
}

void PageProperties::ShowPosition(int index, const PageValues& values, const std::string& folder) {
  if (!open_) return;
  index_ = index;
  Fill(values);
  folder_ = folder;
  visible_ = true;
  Notify();
}

void PageProperties::Refill(const PageValues& values) {
  if (!open_) return;
  // With ready_ false, TickKeepCustom cannot tick while the dialog itself is changing the boxes.
  ready_ = false;
  Fill(values);
  ready_ = true;
  Notify();
}

void PageProperties::Fill(const PageValues& values) {
  // The caption shows at most kCaptionNameLength characters of the name.
  caption_ = kCaptionPrefix + values.Name.substr(0, kCaptionNameLength);
  const double numbers[] = {values.ScaleX, values.ScaleY, values.Width,
                            values.Depth,  values.CropX,  values.CropY};
  for (int b = PScaleX; b <= PCropY; ++b) {
    // The six boxes from PScaleX to PCropY take the six numbers in the same order, each written as
    // its shortest decimal.
    boxes_[static_cast<std::size_t>(b)] = ShortestDecimal(numbers[b]);
  }
  boxes_[PPageName] = values.Name;
  rotation_ = RotationCode(values.Rotation);
  // "Keep Custom" last: filling the boxes is no edit of the operator.
  keep_custom_ = values.Custom;
}

void PageProperties::TickKeepCustom() {
  if (!ready_) return;
  keep_custom_ = true;
  Notify();
}

void PageProperties::Close(bool tell) {
  if (!open_) return;
  visible_ = false;
  // The final send happens before index_ and receiver_ are cleared, because Send needs both of
  // them.
  if (tell) Send(kAll);
  open_ = false;
  index_ = -1;
  receiver_ = nullptr;
  owner_ = nullptr;
  Notify();
}

PageValues PageProperties::values() const {
  PageValues v;
  v.ScaleX = ToReal(boxes_[PScaleX]);
  v.ScaleY = ToReal(boxes_[PScaleY]);
  v.Width = ToReal(boxes_[PWidth]);
  v.Depth = ToReal(boxes_[PDepth]);
  v.CropX = ToReal(boxes_[PCropX]);
  v.CropY = ToReal(boxes_[PCropY]);
  v.Rotation = rotation_;
  v.Name = boxes_[PPageName];
  v.Custom = keep_custom_;
  return v;
}

void PageProperties::SetBox(Box box, const std::string& text) {
  // The name goes into the Template file in quotes: what the file cannot carry
  // never gets into the box.
  boxes_[static_cast<std::size_t>(box)] =
      box == PPageName ? CarriedText(text, kMaxNameLength) : text;
  // Once ready_ is set, any box change marks the position custom, including a name written by
  // Browse or values written by Centre.
  if (ready_) keep_custom_ = true;
}

void PageProperties::BoxEdited(Box box, const std::string& text) {
  SetBox(box, text);
  Notify();
}

// Each box's code is its offset from kScaleX, so the box enum and the codes must stay in the same
// order.
void PageProperties::BoxLeft(Box box) { Send(static_cast<int>(box) + kScaleX); }

void PageProperties::RotateClick(int item) {
  rotation_ = RotationCode(item);
  Send(kRotation);
  ++select_name_requests_;
  Notify();
}

void PageProperties::BrowseClick() {
  OpenDialogRequest request;
  request.folder = folder_;
  request.file_name = boxes_[PPageName];
  request.filter = kBrowseFilter;
  std::string path;
  // A cancelled or empty choice leaves both the boxes and the folder unchanged.
  if (!dialogs_.open.Ask(request, path) || path.empty()) return;
  const std::string name = NamePart(path);
  const std::string problem = TextProblem(name, kMaxNameLength);
  if (!problem.empty()) {
    dialogs_.op.Tell(NameRefused(name, problem));
    return;
  }
  SetBox(PPageName, name);
  folder_ = DirectoryPart(path);
  Send(kName);
  Notify();
}

void PageProperties::KeepCustomClick(bool checked) {
  keep_custom_ = checked;
  Send(kKeepCustom);
  Notify();
}

void PageProperties::CentreClick() {
  BoundingBox box;
  if (!boxes_finder_.FindBoundingBox(PageFilePath(folder_, boxes_[PPageName]), box)) return;
  const PageValues shown = values();
  PageGeometry page{shown.Width, shown.Depth, shown.ScaleX, shown.ScaleY, shown.CropX, shown.CropY};
  // The Width and Depth boxes are rewritten only when the operator agreed to exchange them. The
  // crops are always rewritten, in the two-decimal form that CentreOnBox rounded them to.
  if (CentreOnBox(box, page, dialogs_.op)) {
    SetBox(PWidth, Format("%5.2f", page.Width));
    SetBox(PDepth, Format("%5.2f", page.Depth));
  }
  SetBox(PCropX, Format("%5.2f", page.CropX));
  SetBox(PCropY, Format("%5.2f", page.CropY));
  Notify();
  Send(kCropX);
  Send(kCropY);
}

void PageProperties::OKClick() {
  visible_ = false;
  Send(kAll);
  Notify();
}

void PageProperties::Send(int code) {
  if (index_ < 0 || !receiver_) return;
  // A copy: the receiver may close the dialog, which drops the stored one.
  const Receiver receiver = receiver_;
  receiver(code, index_);
}

void PageProperties::Notify() {
  if (changed) changed();
}

}  // namespace folvane
