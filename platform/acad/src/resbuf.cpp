/*
 * Builds, copies and frees linked lists of result buffers. One table turns a type code into the
 * kind of value it carries, and building, copying and releasing all consult it, so they agree on
 * which union member is in use. Strings and binary chunks are heap copies owned by their buffer;
 * other values lie inside the buffer itself. A new value kind therefore needs a look at all three.
 */
#include <cstdarg>
#include <cstring>
#include <cwchar>

#include "acutads.h"
#include "sim/resbuf.h"

// Named codes are settled by the switch, the rest by ascending upper bounds. Each test relies on
// the ones before it having returned: 62 passes "t <= 59" and stops at "t <= 79", so it is a
// short. Moving a line changes the ranges after it.
AcRbValueKind acutRbValueKind(int t) {
  switch (t) {
    case RTREAL:
    case RTANG:
      return AcRbValueKind::kReal;
    case RTPOINT:
    case RT3DPOINT:
      return AcRbValueKind::kPoint;
    case RTSHORT:
      return AcRbValueKind::kShort;
    case RTSTR:
    case RTDXF0:  // group 0 (entity type) in lists acutBuildList builds: 0 would end them
      return AcRbValueKind::kString;
    case RTENAME:
    case RTPICKS:
      return AcRbValueKind::kName;
    case RTLONG:
      return AcRbValueKind::kLong;
    case RTINT64:
    case RTLONG_PTR:
      return AcRbValueKind::kInt64;
    default:
      break;
  }
  if (t >= 5000) return AcRbValueKind::kNone;  // list markers and other RT codes without a value
  if (t == -1 || t == -2) return AcRbValueKind::kName;
  if (t == -4 || t == -5 || t == -6) return AcRbValueKind::kString;
  if (t < 0) return AcRbValueKind::kNone;
  if (t <= 9) return AcRbValueKind::kString;
  // A point is an x code whose y and z are at +10 and +20, as DXF defines them.
  if (t <= 18) return AcRbValueKind::kPoint;
  if (t <= 59) return AcRbValueKind::kReal;
  if (t <= 79) return AcRbValueKind::kShort;
  if (t <= 89) return AcRbValueKind::kNone;
  if (t <= 99) return AcRbValueKind::kLong;
  if (t <= 109) return AcRbValueKind::kString;
  if (t <= 112) return AcRbValueKind::kPoint;
  if (t <= 149) return AcRbValueKind::kReal;
  if (t <= 159) return AcRbValueKind::kNone;
  if (t <= 169) return AcRbValueKind::kInt64;
  if (t <= 179) return AcRbValueKind::kShort;
  // 210 is taken out first, so that 211 to 239 are left as reals.
  if (t == 210) return AcRbValueKind::kPoint;
  if (t < 210) return AcRbValueKind::kNone;
  if (t <= 239) return AcRbValueKind::kReal;
  if (t <= 269) return AcRbValueKind::kNone;
  if (t <= 299) return AcRbValueKind::kShort;
  if (t <= 309) return AcRbValueKind::kString;
  if (t <= 319) return AcRbValueKind::kBinary;
  if (t <= 369) return AcRbValueKind::kName;
  if (t <= 389) return AcRbValueKind::kShort;
  if (t <= 399) return AcRbValueKind::kName;
  if (t <= 409) return AcRbValueKind::kShort;
  if (t <= 419) return AcRbValueKind::kString;
  if (t <= 429) return AcRbValueKind::kLong;
  if (t <= 439) return AcRbValueKind::kString;
  if (t <= 459) return AcRbValueKind::kLong;
  if (t <= 469) return AcRbValueKind::kReal;
  if (t <= 479) return AcRbValueKind::kString;
  if (t <= 481) return AcRbValueKind::kName;
  if (t == 999) return AcRbValueKind::kString;
  if (t < 1000) return AcRbValueKind::kNone;
  // Has to come before the string range up to 1009, which would otherwise take it in.
  if (t == 1004) return AcRbValueKind::kBinary;
  if (t <= 1009) return AcRbValueKind::kString;
  if (t <= 1013) return AcRbValueKind::kPoint;
  if (t <= 1059) return AcRbValueKind::kReal;
  if (t <= 1070) return AcRbValueKind::kShort;
  if (t == 1071) return AcRbValueKind::kLong;
  return AcRbValueKind::kNone;
}

// Zeroing leaves the link and any pointer value null, so a buffer can be released before a value
// is set. The type must fit a short, because copying and releasing look the kind up again from
// restype.
resbuf* acutNewRb(int type) {
  resbuf* rb = new resbuf;
  std::memset(rb, 0, sizeof *rb);
  rb->restype = static_cast<short>(type);
  return rb;
}

// Strings and binary data are freed with delete[], so whoever puts one into a buffer must have
// allocated it with new[]. A null pointer is fine.
static void releaseValue(resbuf* rb) {
  switch (acutRbValueKind(rb->restype)) {
    case AcRbValueKind::kString:
      delete[] rb->resval.rstring;
      break;
    case AcRbValueKind::kBinary:
      delete[] rb->resval.rbinary.buf;
      break;
    default:
      break;
  }
}

// Frees the whole list from rb onwards, not just one buffer; null is accepted.
int acutRelRb(resbuf* rb) {
  while (rb) {
    // The link is read before the buffer holding it is deleted.
    resbuf* next = rb->rbnext;
    releaseValue(rb);
    delete rb;
    rb = next;
  }
  return RTNORM;
}

// Null becomes an empty string, so string values made here always have a terminated buffer to
// read.
static ACHAR* copyString(const ACHAR* s) {
  if (!s) s = L"";
  size_t n = std::wcslen(s) + 1;
  ACHAR* copy = new ACHAR[n];
  std::wmemcpy(copy, s, n);
  return copy;
}

static void copyBinary(resbuf* to, const ads_binary& from) {
  to->resval.rbinary.clen = from.clen;
  to->resval.rbinary.buf = nullptr;
  if (from.clen > 0 && from.buf) {
    to->resval.rbinary.buf = new char[static_cast<size_t>(from.clen)];
    std::memcpy(to->resval.rbinary.buf, from.buf, static_cast<size_t>(from.clen));
  }
}

// The arguments are a type, its value, the next type and so on, ended by 0 or RTNONE. Each value
// must have exactly the C type read for its kind, since va_arg cannot check it; an integer literal
// passed for a real misaligns the rest.
resbuf* acutBuildList(int type, ...) {
  va_list args;
  va_start(args, type);
  resbuf* head = nullptr;
  // Points at the link to fill next, first head and then each rbnext, so the first buffer needs no
  // special case.
  resbuf** tail = &head;
  for (int t = type; t != 0 && t != RTNONE; t = va_arg(args, int)) {
    resbuf* rb = acutNewRb(t);
    switch (acutRbValueKind(t)) {
      case AcRbValueKind::kString:
        rb->resval.rstring = copyString(va_arg(args, const ACHAR*));
        break;
      case AcRbValueKind::kReal:
        rb->resval.rreal = va_arg(args, double);
        break;
      case AcRbValueKind::kPoint: {
        const double* p = va_arg(args, const double*);
        // Three doubles are read even for RTPOINT; a null pointer gives the origin.
        for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p ? p[i] : 0.0;
        break;
      }
      case AcRbValueKind::kShort:
        // A short arrives as an int, because variadic arguments are promoted.
        rb->resval.rint = static_cast<short>(va_arg(args, int));
        break;
      case AcRbValueKind::kLong:
        rb->resval.rlong = va_arg(args, Adesk::Int32);
        break;
      case AcRbValueKind::kInt64:
        rb->resval.mnInt64 = va_arg(args, Adesk::Int64);
        break;
      case AcRbValueKind::kName: {
        const Adesk::Int64* name = va_arg(args, const Adesk::Int64*);
        rb->resval.rlname[0] = name ? name[0] : 0;
        rb->resval.rlname[1] = name ? name[1] : 0;
        break;
      }
      case AcRbValueKind::kBinary: {
        const ads_binary* bin = va_arg(args, const ads_binary*);
        if (bin) copyBinary(rb, *bin);
        break;
      }
      case AcRbValueKind::kNone:
        // No argument is read: after a list marker the next argument is already the next type.
        break;
    }
    *tail = rb;
    tail = &rb->rbnext;
  }
  va_end(args);
  return head;
}

// Deep copy of the list from rb onwards, so original and copy are released separately. Null gives
// null.
resbuf* acutCopyRb(const resbuf* rb) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (; rb; rb = rb->rbnext) {
    resbuf* copy = acutNewRb(rb->restype);
    switch (acutRbValueKind(rb->restype)) {
      case AcRbValueKind::kString:
        copy->resval.rstring = copyString(rb->resval.rstring);
        break;
      case AcRbValueKind::kBinary:
        copyBinary(copy, rb->resval.rbinary);
        break;
      default:
        // These kinds hold no pointer to owned memory, so copying the union is enough.
        copy->resval = rb->resval;
        break;
    }
    *tail = copy;
    tail = &copy->rbnext;
  }
  return head;
}
