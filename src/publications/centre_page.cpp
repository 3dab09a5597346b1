#include "publications/centre_page.h"

#include "templates/centring.h"

namespace folvane {

bool CentrePage(Template& t, const std::string& page_folder, PageIndexer& indexer,
                Progress& progress, Operator& op) {
  const std::string& name = t.Pages[0].Name;
  const std::string path =
      !name.empty() && name.front() == '/' ? name : page_folder + "/" + name;
  BoundingBox box;
  if (!indexer.FindBoundingBox(path, box, progress)) return false;
  CentreTemplate(t, box, op);
  return true;
}

}  // namespace folvane
