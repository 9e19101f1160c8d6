#include "input/gauge_data.h"

namespace tovrin {

GaugeData::GaugeData() {
  values_.fill(0);
  flags_.fill(kNoValueFlag);
  LABEL.fill(std::string(kLabelWidth, ' '));
  NGAUGE.fill(std::string(kFileNameWidth, ' '));
}

}  // namespace tovrin
