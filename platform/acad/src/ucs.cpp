// The current user coordinate system of a drawing, kept in its header as
// drawing files keep it ($UCSORG, $UCSXDIR, $UCSYDIR in world coordinates),
// and the conversions between it and the world.
#include <optional>
#include <string>

#include "dbapserv.h"
#include "dbxutil.h"
#include "geometry.h"
#include "sim/dbimpl.h"
#include "sim/resbuf.h"
#include "sim/view.h"

using namespace sim::acad::geom;

namespace {

constexpr const wchar_t* kOrigin = L"$UCSORG";
constexpr const wchar_t* kXDir = L"$UCSXDIR";
constexpr const wchar_t* kYDir = L"$UCSYDIR";

struct Axes {
  AcGeVector3d x, y;
};

// Unit axes with Y made square to X; nullopt for a zero or parallel pair.
std::optional<Axes> squared(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
  const AcGeVector3d x = unit(xAxis);
  if (x == AcGeVector3d()) return std::nullopt;
  if (length(cross(x, unit(yAxis))) < 1e-10) return std::nullopt;  // also a zero Y
  return Axes{x, unit(plus(yAxis, times(x, -dot(yAxis, x))))};
}

std::optional<AcGeVector3d> headerPoint(const AcDbDatabase& db, const wchar_t* name) {
  const resbuf* rb = AcDbSystemInternals::impl(db).headerVar(name);
  if (!rb || acutRbValueKind(rb->restype) != AcRbValueKind::kPoint) return std::nullopt;
  return AcGeVector3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
}

void setHeaderPoint(AcDbDatabase& db, const wchar_t* name, const AcGeVector3d& v) {
  const double p[3] = {v.x, v.y, v.z};
  AcDbSystemInternals::impl(db).setHeaderVar(name, acutBuildList(10, p, 0));
}

AcDbDatabase* orWorking(AcDbDatabase* db) {
  return db ? db : acdbHostApplicationServices()->workingDatabase();
}

// A header without the variables, or with axes that make no system (a file
// of another writer), is the world.
AcGeMatrix3d ucsToWorld(const AcDbDatabase& db) {
  const AcGeVector3d origin = headerPoint(db, kOrigin).value_or(AcGeVector3d());
  const Axes axes = squared(headerPoint(db, kXDir).value_or(AcGeVector3d::kXAxis),
                            headerPoint(db, kYDir).value_or(AcGeVector3d::kYAxis))
                        .value_or(Axes{AcGeVector3d::kXAxis, AcGeVector3d::kYAxis});
  const AcGeVector3d z = cross(axes.x, axes.y);
  AcGeMatrix3d m;
  const AcGeVector3d columns[4] = {axes.x, axes.y, z, origin};
  for (int c = 0; c < 4; ++c) {
    m.entry[0][c] = columns[c].x;
    m.entry[1][c] = columns[c].y;
    m.entry[2][c] = columns[c].z;
  }
  return m;
}

int convert(const AcGeMatrix3d& m, const ads_point p, ads_point q, int vec) {
  if (vec) {
    const AcGeVector3d v = m * AcGeVector3d(p[0], p[1], p[2]);
    q[0] = v.x, q[1] = v.y, q[2] = v.z;
  } else {
    const AcGePoint3d v = m * AcGePoint3d(p[0], p[1], p[2]);
    q[0] = v.x, q[1] = v.y, q[2] = v.z;
  }
  return RTNORM;
}

}  // namespace

Adesk::Boolean acdbUcsMatrix(AcGeMatrix3d& mat, AcDbDatabase* db) {
  db = orWorking(db);
  if (!db) return false;
  mat = ucsToWorld(*db);
  return true;
}

int acdbUcs2Wcs(const ads_point p, ads_point q, int vec) {
  AcGeMatrix3d m;
  if (!p || !q || !acdbUcsMatrix(m)) return RTERROR;
  return convert(m, p, q, vec);
}

int acdbWcs2Ucs(const ads_point p, ads_point q, int vec) {
  AcGeMatrix3d m;
  if (!p || !q || !acdbUcsMatrix(m)) return RTERROR;
  return convert(m.inverse(), p, q, vec);
}

Acad::ErrorStatus sim::acad::setCurrentUcs(AcDbDatabase* db, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis) {
  db = orWorking(db);
  if (!db) return Acad::eNoDatabase;
  const std::optional<Axes> axes = squared(xAxis, yAxis);
  if (!axes) return Acad::eInvalidInput;
  setHeaderPoint(*db, kOrigin, origin - AcGePoint3d::kOrigin);
  setHeaderPoint(*db, kXDir, axes->x);
  setHeaderPoint(*db, kYDir, axes->y);
  AcDbSystemInternals::impl(db).modifiedSinceSave = true;
  return Acad::eOk;
}
