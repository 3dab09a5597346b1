/*
 * Talks to the CUPS server through libcups to print raw data and to list queues. StartDocument
 * connects, confirms that the queue answers an attribute request, creates a job and opens its raw
 * document, keeping the connection, queue and job in a Document. WriteDocument streams bytes into
 * that document, and FinishDocument or CancelDocument ends it. Only one document is open at a
 * time, since StartDocument and the destructor cancel any open one. PortName and Queues each open
 * and close a connection for a single request.
 */
#include "output/cups_spooler.h"

#include <cups/cups.h>

#include <algorithm>

#include "core/text.h"

namespace folvane {
namespace {

/// The IPP address of a queue; the name is percent-encoded, so any name reaches
/// the server as it is.
std::string QueueUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", queue.c_str());
  return uri;
}

/// A text attribute's value; "" when the server sent none.
std::string Text(ipp_attribute_t* attribute) {
  const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
  return text ? text : "";
}

http_t* Connect() {
  // Connects to the default server and port in blocking mode, with a 30 second timeout.
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                      nullptr);
}

/// The queue's attributes; null with CUPS's error set when it cannot be read.
ipp_t* QueueAttributes(http_t* http, const std::string& queue) {
  // cupsDoRequest takes ownership of the request and frees it.
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               QueueUri(queue).c_str());
  static const char* const kWanted[] = {"device-uri", "printer-name", "printer-state"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  // Statuses above IPP_STATUS_OK_CONFLICTING are errors, so a response carrying one is deleted and
  // treated as none.
  if (response && cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return nullptr;
  }
  return response;
}

}  // namespace

std::string CupsErrorText() {
  const char* text = cupsLastErrorString();
  return Format("%s(ErrorCode: %d)", text ? text : "", static_cast<int>(cupsLastError()));
}

// The Document owns its connection, so every early return in StartDocument closes that connection
// through this destructor.
struct CupsSpooler::Document {
  http_t* http = nullptr;
  std::string queue;
  int job = 0;
  ~Document() {
    if (http) httpClose(http);
  }
};

CupsSpooler::CupsSpooler() = default;
CupsSpooler::~CupsSpooler() { CancelDocument(); }

bool CupsSpooler::PortName(const std::string& queue, std::string& port, std::string& error) {
  http_t* http = Connect();
  if (!http) {
    error = CupsErrorText();
    return false;
  }
  ipp_t* response = QueueAttributes(http, queue);
  if (!response) {
    error = CupsErrorText();
    httpClose(http);
    return false;
  }
  port = Text(ippFindAttribute(response, "device-uri", IPP_TAG_URI));
  ippDelete(response);
  httpClose(http);
  return true;
}

bool CupsSpooler::StartDocument(const std::string& queue, const std::string& title,
                                std::string& error) {
  // Starting a document cancels any document still open.
  CancelDocument();
  auto document = std::make_unique<Document>();
  document->queue = queue;
  document->http = Connect();
  if (!document->http) {
    error = CupsErrorText();
    return false;
  }
  // Open the queue: it must exist before a job is made for it.
  ipp_t* attributes = QueueAttributes(document->http, queue);
  if (!attributes) {
    error = CupsErrorText();
    return false;
  }
  ippDelete(attributes);
  document->job = cupsCreateJob(document->http, queue.c_str(), title.c_str(), 0, nullptr);
  if (document->job == 0) {
    error = CupsErrorText();
    return false;
  }
  if (cupsStartDocument(document->http, queue.c_str(), document->job, title.c_str(),
                        CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    error = CupsErrorText();
    // The job already exists, so it is cancelled over the default connection before this one is
    // closed.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), document->job, 0);
    return false;
  }
  // document_ is set only after every step has succeeded, so a failed start leaves no document
  // open.
  document_ = std::move(document);
  return true;
}

bool CupsSpooler::WriteDocument(std::string_view bytes, std::string& error) {
  if (!document_) {
    error = "No document is open";
    return false;
  }
  while (!bytes.empty()) {
    // libcups takes an int length.
    const std::size_t part = std::min<std::size_t>(bytes.size(), 1u << 20);
    if (cupsWriteRequestData(document_->http, bytes.data(), part) != HTTP_STATUS_CONTINUE) {
      error = CupsErrorText();
      return false;
    }
    bytes.remove_prefix(part);
  }
  return true;
}

bool CupsSpooler::FinishDocument(std::string& error) {
  if (!document_) {
    error = "No document is open";
    return false;
  }
  // Moving the document out first closes it whether finishing succeeds or not, and a later
  // CancelDocument then does nothing.
  std::unique_ptr<Document> document = std::move(document_);
  if (cupsFinishDocument(document->http, document->queue.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    error = CupsErrorText();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, document->queue.c_str(), document->job, 0);
    return false;
  }
  // Queue "Plate" with job 42 gives "Plate-42".
  last_job_ = document->queue + "-" + std::to_string(document->job);
  return true;
}

void CupsSpooler::CancelDocument() {
  if (!document_) return;
  std::unique_ptr<Document> document = std::move(document_);
  // Dropping the connection ends the unfinished request; the job is then cancelled
  // over a connection of its own, so the queue prints nothing of it.
  httpClose(document->http);
  // Clearing the pointer stops the Document's destructor from closing the connection a second
  // time.
  document->http = nullptr;
  cupsCancelJob2(CUPS_HTTP_DEFAULT, document->queue.c_str(), document->job, 0);
}

bool CupsSpooler::Queues(std::vector<QueueInfo>& queues, std::string& error) {
  queues.clear();
  http_t* http = Connect();
  if (!http) {
    error = CupsErrorText();
    return false;
  }
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  static const char* const kWanted[] = {"printer-name", "device-uri"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    // A server without queues answers "not found".
    const bool none = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    if (!none) error = CupsErrorText();
    if (response) ippDelete(response);
    httpClose(http);
    // A not-found answer is a success with an empty list and no error text.
    return none;
  }
  QueueInfo info;
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    const char* name = ippGetName(a);
    if (!name) {  // the end of one queue's group
      // A group without a printer name is skipped.
      if (!info.Name.empty()) queues.push_back(info);
      info = QueueInfo{};
      continue;
    }
    if (std::string_view(name) == "printer-name") info.Name = Text(a);
    if (std::string_view(name) == "device-uri") info.DeviceUri = Text(a);
  }
  // The last queue's group has no separator after it, so it is added here.
  if (!info.Name.empty()) queues.push_back(info);
  ippDelete(response);
  httpClose(http);
  // Queues are sorted by name in byte order.
  std::sort(queues.begin(), queues.end(),
            [](const QueueInfo& a, const QueueInfo& b) { return a.Name < b.Name; });
  return true;
}

}  // namespace folvane
