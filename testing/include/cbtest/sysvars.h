#pragma once
// System variables set from tests as modules set them, through a resbuf of
// the variable's type; each returns the host's result code.
#include "arxHeaders.h"

namespace cbtest {

inline int setShortVar(const ACHAR* name, short v) {
  resbuf rb{nullptr, RTSHORT, {}};
  rb.resval.rint = v;
  return acedSetVar(name, &rb);
}

inline int setLongVar(const ACHAR* name, Adesk::Int32 v) {
  resbuf rb{nullptr, RTLONG, {}};
  rb.resval.rlong = v;
  return acedSetVar(name, &rb);
}

inline int setRealVar(const ACHAR* name, double v) {
  resbuf rb{nullptr, RTREAL, {}};
  rb.resval.rreal = v;
  return acedSetVar(name, &rb);
}

inline int setStringVar(const ACHAR* name, const ACHAR* v) {
  resbuf rb{nullptr, RTSTR, {}};
  rb.resval.rstring = const_cast<ACHAR*>(v);
  return acedSetVar(name, &rb);
}

}  // namespace cbtest
