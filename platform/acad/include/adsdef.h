#pragma once
#include "AdAChar.h"
#include "adesk.h"

typedef double ads_real;
typedef ads_real ads_point[3];
typedef Adesk::Int64 ads_name[2];
// A transform of points, ads_matrix[row][column]; the last row is 0 0 0 1.
typedef ads_real ads_matrix[4][4];

// Result codes of the command-line and list services.
enum {
  RTNONE = 5000,
  RTREAL = 5001,
  RTPOINT = 5002,
  RTSHORT = 5003,
  RTANG = 5004,
  RTSTR = 5005,
  RTENAME = 5006,
  RTPICKS = 5007,
  RTORINT = 5008,
  RT3DPOINT = 5009,
  RTLONG = 5010,
  RTLB = 5016,
  RTLE = 5017,
  RTDXF0 = 5020,
  RTLONG_PTR = 5030,
  RTINT64 = 5031,
  RTNORM = 5100,
  RTERROR = -5001,
  RTCAN = -5002,
  RTREJ = -5003,
  RTFAIL = -5004,
  RTKWORD = -5005,
  RTINPUTTRUNCATED = -5008,
};

struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  ACHAR* rstring;
  Adesk::Int32 rlong;
  Adesk::Int64 mnInt64;
  Adesk::IntPtr mnLongPtr;
  ads_name rlname;
  ads_binary rbinary;
  unsigned char ihandle[8];
};

// A result buffer: one typed value in a singly linked list.
struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};
