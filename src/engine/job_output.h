// Output destinations of an imposition run: the byte sink that every part of the
// engine writes the job through (a file, a character device, a parallel port or a
// printer queue), opening and closing it with the destination's job start and end
// codes, and the handling of held (read-only) output files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/operator.h"

namespace folvane {

struct DeviceSnippets;

inline constexpr const char* kOpenRunOutputTitle = "Error [1] Creating OR Opening output device";
inline constexpr const char* kOpenSectionOutputTitle =
    "Error [2] Creating OR Opening output device";
inline constexpr const char* kWriteOutputTitle = "Error Writing output device";

/// Where the job's bytes go. A write that fails marks the output failed for good:
/// later writes send nothing and report failure too, so a run can stop and say
/// why instead of reporting a truncated job as complete.
class JobOutput {
 public:
  explicit JobOutput(std::string name) : name_(std::move(name)) {}
  virtual ~JobOutput() = default;
  JobOutput(const JobOutput&) = delete;
  JobOutput& operator=(const JobOutput&) = delete;

  /// Sends every byte; false when they could not all be sent (disk full, device
  /// gone, printer refused) or the output had failed before.
  bool Write(std::string_view bytes);

  /// Ends the output. `completed` false means the run failed or was aborted; a
  /// printer document is then discarded. False (with ErrorText) when the close
  /// itself failed; an output that failed earlier reports that failure again.
  bool Close(bool completed);

  /// The name the run shows for this output: the output file, "LPTn", the output
  /// name of a device, or the printer job's title.
  const std::string& Name() const { return name_; }
  bool Failed() const { return failed_; }
  /// Why the output failed: the system's error text (see SystemErrorText) or the
  /// printing service's.
  const std::string& ErrorText() const { return error_; }

  /// A descriptor of a plain file that the source-file merge may copy into with
  /// copy_file_range or sendfile, bypassing Write; -1 when bytes must go through
  /// Write (devices, ports, printers) or the output has failed.
  virtual int KernelCopyTarget() const { return -1; }

 protected:
  bool Closed() const { return closed_; }
  /// Sends the bytes; false with `error` set on failure.
  virtual bool DoWrite(std::string_view bytes, std::string& error) = 0;
  virtual bool DoClose(bool completed, std::string& error) = 0;

 private:
  std::string name_;
  bool failed_ = false;
  bool closed_ = false;
  std::string error_;
};

/// Creates the file `path` for writing, replacing an existing one. nullptr with
/// `error` set when it cannot.
std::unique_ptr<JobOutput> CreateFileOutput(const std::string& path, std::string& error);

/// Opens an existing file, port or character device for writing without creating
/// or truncating anything; `name` is what messages call it.
std::unique_ptr<JobOutput> OpenDeviceOutput(const std::string& path, std::string name,
                                            std::string& error);

/// The device of the parallel port named "LPTn" (any letter case, n from 1): the
/// device file lp(n-1) in `device_folder`. Empty when `name` names no port.
std::string PortDevicePath(std::string_view name, std::string_view device_folder = "/dev");

/// The raw printing service: a printer queue that takes the job's bytes as they
/// are, or a PDF distilling queue. These are the calls the engine makes, in the
/// order OpenOutput and CloseOutput make them. Refusals and spooler failures come
/// back as false (or a count of bytes not written) with the service's text.
class PrintService {
 public:
  virtual ~PrintService() = default;
  /// Refused while a document is open.
  virtual bool SetTitle(std::string_view title, std::string& error) = 0;
  /// Refused while a document is open, or when the name is too long.
  virtual bool SetPrinterName(std::string_view name, std::string& error) = 0;
  /// The file the spooler writes the job into; empty: the queue prints it.
  virtual void SetOutputFile(std::string_view path) = 0;
  virtual void SetShowDistiller(bool show) = 0;
  virtual void SetShowAcrobat(bool show) = 0;
  /// True while a distilling queue will ask the operator for the PDF's name and
  /// folder at its next BeginDoc.
  virtual bool AsksPdfName() const = 0;
  virtual void SetPdfFolder(std::string_view folder) = 0;
  virtual void SetAskPdfName(bool ask) = 0;
  virtual bool BeginDoc(std::string& error) = 0;
  /// Sends the bytes; returns how many were NOT sent (0 on full success).
  virtual std::size_t Write(std::string_view bytes, std::string& error) = 0;
  /// The next EndDoc makes no PDF (the run failed or was aborted).
  virtual void SetCancelDistill(bool cancel) = 0;
  virtual bool EndDoc(std::string& error) = 0;
};

/// How a run's outputs are opened, from the job's options.
struct OutputSettings {
  bool ToPrinter = false;    ///< a printer queue through the printing service
  bool DirectToLpt = false;  ///< the parallel port named by the output name
  bool HoldPreview = false;  ///< finished output files are made read-only
  bool ShowDistiller = false;
  bool ShowAcro = false;
  std::string DestinationText;      ///< the printer queue
  std::string SourcePath;           ///< its folder is proposed for a PDF
  std::string PortFolder = "/dev";  ///< where the parallel ports' devices live
};

/// What the run keeps of its current output between the calls below.
struct OutputState {
  std::string OutputName;             ///< file, "LPTn", or a name whose folder is a device
  bool OutputIsDevice = false;        ///< the folder part of OutputName is a character device
  std::unique_ptr<JobOutput> Output;  ///< null while none is open
};

/// The services an output is opened with.
struct OutputServices {
  Operator& Op;
  const DeviceSnippets& Snippets;
  PrintService* Printer = nullptr;  ///< needed only with ToPrinter
};

/// The one output of a run, or one output per section.
enum class OutputScope { Run, Section };

/// Sets `output_is_device` from the folder part of `name`: true when that is a
/// character device, false otherwise (also when it cannot be looked at). Left as
/// it is for a printer queue.
void CheckDevice(std::string_view name, bool to_printer, bool& output_is_device);

/// Removes a held (read-only) output file so it can be written again. Only for
/// plain files (not devices, not printers); true when a held file was removed.
bool ReleaseHeld(const std::string& name, bool output_is_device, bool to_printer);

/// Opens state.OutputName and writes the job start code. On failure the operator
/// is told (text: the output name, title: "Error [1] ..." for the run's output,
/// "Error [2] ..." for a section's; error icon), nothing is left open and the
/// result is false. A job start code that cannot be written is told as a write
/// failure (WriteFailureMessage).
bool OpenOutput(OutputState& state, const OutputSettings& settings, OutputScope scope,
                const OutputServices& services);

/// Ctrl-D first when the destination asks for it, then the job-control start code.
bool WriteJobStart(JobOutput& output, const DeviceSnippets& snippets);
/// The job-control end code, then Ctrl-D when the destination asks for it.
bool WriteJobEnd(JobOutput& output, const DeviceSnippets& snippets);

/// Closes the current output, if any. `run_ok` false (or an output whose writes
/// failed) discards a printer document: no PDF is made. False with `error` when the
/// output failed or could not be closed.
bool CloseOutput(OutputState& state, bool run_ok, std::string& error);

/// Makes the finished output file read-only when HoldPreview asks for it (files
/// only: not devices, ports or printers). False when it should and could not.
bool HoldOutput(const OutputState& state, const OutputSettings& settings);

/// The message that tells the operator a write to the output failed.
Message WriteFailureMessage(const JobOutput& output);

}  // namespace folvane
