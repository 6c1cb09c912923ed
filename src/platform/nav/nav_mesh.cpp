// SPDX-License-Identifier: MIT
#include "platform/nav/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/core/log.h"
#include "platform/nav/nav_detour.h"
#include "platform/nav/nav_text.h"

namespace tp {
namespace {

// Turns world-space triangles into a tiled Detour navmesh, patches single tiles of it later, and
// stores it as bytes that can be read back. Building cleans the settings and triangles first, then
// fixes one grid of square tiles and runs Recast's voxel pipeline for one tile after another.
// Settings raised on the way are kept with the mesh, because a patch must cut its tiles on the
// same grid. Saving copies the finished tiles with their slots, so loading skips Recast and only
// hands them back to Detour. Expected failures are logged and returned as null or false.
constexpr float kEpsilon = 1e-4f;

/// Keeps Recast's first error so that a failure is one clear line.
class RecastContext : public rcContext {
 public:
  // Passing true turns the context's logging on; without it Recast would not call doLog and
  // firstError would stay empty.
  RecastContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Only the first error is kept, so whoever reuses the context for another tile has to clear
    // firstError to see that tile's own message. The length is passed on because it is given
    // separately from the text.
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(len));
  }
};

// One overload per Recast type, so RcPtr picks the free function that matches the allocator and
// each early return in buildTile releases what was made so far.
struct RcDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

/// The geometry in Recast's layout, with bad triangles dropped.
struct Soup {
  // Holds all input vertices in their input order, bad ones too, so the input's indices stay
  // valid; no kept triangle refers to a bad vertex.
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<glm::vec4> boundsXZ;  ///< per triangle: min x, min z, max x, max z
  glm::vec3 bmin{0.0f}, bmax{0.0f};
  // Counted before dropUnderfaces runs, so it can be larger than the number of triangles left in
  // tris.
  int validCount = 0;     ///< triangles with good indices and coordinates
  int walkableCount = 0;
  int dropped = 0;
};

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Downward faces matter only as ceilings over walkable ground. Those with no
/// walkable triangle below them (the undersides of floor slabs, of walls and
/// furniture standing on the floor) change no walkable span, yet rasterising
/// them costs as much as the floors themselves: leave them out.
void dropUnderfaces(Soup& s, float cellHeight) {
  const std::size_t n = s.areas.size();
  std::vector<float> lowest(n), highest(n);
  std::vector<bool> down(n);
  std::vector<std::size_t> walkable;
  for (std::size_t t = 0; t < n; ++t) {
    const float* a = &s.verts[s.tris[t * 3] * 3];
    const float* b = &s.verts[s.tris[t * 3 + 1] * 3];
    const float* c = &s.verts[s.tris[t * 3 + 2] * 3];
    const glm::vec3 va(a[0], a[1], a[2]), vb(b[0], b[1], b[2]), vc(c[0], c[1], c[2]);
    const glm::vec3 normal = glm::cross(vb - va, vc - va);
    // Comparing against the normal's length makes this a test of direction, not of triangle size.
    // Upright walls are not counted as facing down despite small rounding errors, and neither is a
    // triangle without area, whose normal is zero.
    down[t] = normal.y < -0.01f * glm::length(normal);
    lowest[t] = std::min({va.y, vb.y, vc.y});
    highest[t] = std::max({va.y, vb.y, vc.y});
    // Relies on prepare having already reset obstacles to RC_NULL_AREA, so their flat tops do not
    // count as walkable ground here.
    if (s.areas[t] != RC_NULL_AREA) walkable.push_back(t);
  }
  auto overlapXZ = [&](std::size_t i, std::size_t j) {
    const glm::vec4& p = s.boundsXZ[i];
    const glm::vec4& q = s.boundsXZ[j];
    return p.x <= q.z && q.x <= p.z && p.y <= q.w && q.y <= p.w;
  };
  std::size_t kept = 0;
  for (std::size_t t = 0; t < n; ++t) {
    bool keep = !down[t];
    for (std::size_t w = 0; !keep && w < walkable.size(); ++w)
      keep = lowest[walkable[w]] < highest[t] - cellHeight && overlapXZ(t, walkable[w]);
    if (!keep) continue;
    for (int k = 0; k < 3; ++k) s.tris[kept * 3 + k] = s.tris[t * 3 + k];
    s.areas[kept] = s.areas[t];
    s.boundsXZ[kept] = s.boundsXZ[t];
    ++kept;
  }
  s.tris.resize(kept * 3);
  s.areas.resize(kept);
  s.boundsXZ.resize(kept);
}

// Copies the geometry into flat arrays, leaves out triangles that cannot be used, and marks which
// of the rest are floor. Both build and rebuildArea go through here, so a patch judges triangles
// by the same rules as the first build.
Soup prepare(const NavGeometry& g, float maxSlope, float cellHeight, rcContext& ctx) {
  Soup s;
  s.verts.reserve(g.vertices.size() * 3);
  for (const glm::vec3& v : g.vertices) s.verts.insert(s.verts.end(), {v.x, v.y, v.z});
  const int nverts = static_cast<int>(g.vertices.size());
  // The bounds start inside out so the first good triangle sets them. With no good triangle they
  // stay infinite, which is why build checks for an empty soup before it computes an extent.
  s.bmin = glm::vec3(INFINITY);
  s.bmax = glm::vec3(-INFINITY);
  std::vector<bool> obstacle;
  // A triangle needs three indices and an area. With 10 indices and 5 areas the count is min(5, 3)
  // = 3, and the surplus is ignored without being counted as dropped.
  const std::size_t count = std::min(g.areas.size(), g.indices.size() / 3);
  for (std::size_t t = 0; t < count; ++t) {
    const int* idx = &g.indices[t * 3];
    bool ok = true;
    // The order of the tests matters: the range check on the index must come before the vertex is
    // read.
    for (int k = 0; k < 3; ++k) ok = ok && idx[k] >= 0 && idx[k] < nverts && finite(g.vertices[idx[k]]);
    if (!ok) {
      ++s.dropped;
      continue;
    }
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (int k = 0; k < 3; ++k) {
      lo = glm::min(lo, g.vertices[idx[k]]);
      hi = glm::max(hi, g.vertices[idx[k]]);
      s.tris.push_back(idx[k]);
    }
    s.bmin = glm::min(s.bmin, lo);
    s.bmax = glm::max(s.bmax, hi);
    s.boundsXZ.emplace_back(lo.x, lo.z, hi.x, hi.z);
    obstacle.push_back(g.areas[t] == NavArea::Obstacle);
  }
  const int ntris = static_cast<int>(obstacle.size());
  s.validCount = ntris;
  // rcMarkWalkableTriangles only writes the triangles that are flat enough and leaves the others
  // as they were, so all must start as RC_NULL_AREA.
  s.areas.assign(obstacle.size(), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, maxSlope, s.verts.data(), nverts, s.tris.data(), ntris, s.areas.data());
  for (int t = 0; t < ntris; ++t) {
    if (obstacle[t]) s.areas[t] = RC_NULL_AREA;  // obstacles are never floor, whatever their slope
    if (s.areas[t] != RC_NULL_AREA) ++s.walkableCount;
  }
  dropUnderfaces(s, cellHeight);
  return s;
}

/// Replaces nonsense settings by the defaults, so a bad scene value cannot crash Recast.
NavBuildSettings sanitize(NavBuildSettings s, std::string_view label) {
  const NavBuildSettings d;
  auto fix = [&](float& value, float fallback, float lo, float hi, const char* name) {
    // isfinite is tested explicitly because a NaN compares false with both limits and would pass
    // them.
    if (!std::isfinite(value) || value < lo || value > hi) {
      warning(navText("%.*s: build setting %s = %g is out of range, using %g", int(label.size()), label.data(), name,
                           double(value), double(fallback)));
      value = fallback;
    }
  };
  fix(s.cellSize, d.cellSize, 0.001f, 100.0f, "cellSize");
  fix(s.cellHeight, d.cellHeight, 0.001f, 100.0f, "cellHeight");
  fix(s.agentRadius, d.agentRadius, 0.0f, 100.0f, "agentRadius");
  fix(s.agentHeight, d.agentHeight, 0.01f, 100.0f, "agentHeight");
  fix(s.agentMaxClimb, d.agentMaxClimb, 0.0f, 100.0f, "agentMaxClimb");
  fix(s.agentMaxSlope, d.agentMaxSlope, 0.0f, 89.9f, "agentMaxSlope");
  fix(s.regionMinSize, d.regionMinSize, 0.0f, 1000.0f, "regionMinSize");
  fix(s.regionMergeSize, d.regionMergeSize, 0.0f, 1000.0f, "regionMergeSize");
  fix(s.edgeMaxLength, d.edgeMaxLength, 0.0f, 1e4f, "edgeMaxLength");
  fix(s.edgeMaxError, d.edgeMaxError, 0.1f, 100.0f, "edgeMaxError");
  fix(s.detailSampleDistance, d.detailSampleDistance, 0.0f, 1000.0f, "detailSampleDistance");
  fix(s.detailSampleMaxError, d.detailSampleMaxError, 0.0f, 1000.0f, "detailSampleMaxError");
  // Written as a negated comparison so that NaN is replaced as well.
  if (!(s.maxGridCells >= 1024.0)) {
    warning(navText("%.*s: build setting maxGridCells = %g is out of range, using %g", int(label.size()),
                    label.data(), s.maxGridCells, d.maxGridCells));
    s.maxGridCells = d.maxGridCells;
  }
  if (s.tileSize < 16 || s.tileSize > 1024) {
    warning(navText("%.*s: build setting tileSize = %d is out of range, using %d", int(label.size()), label.data(),
                    s.tileSize, d.tileSize));
    s.tileSize = d.tileSize;
  }
  return s;
}

// Converts metres into the voxel units Recast expects. The caller still has to set the world
// bounds, which differ from tile to tile.
rcConfig recastConfig(const NavBuildSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Headroom and radius are rounded up and the climb down, so rounding never favours the agent.
  // With the defaults, 1.8 / 0.05 gives 36 cells of height, 0.4 / 0.05 gives 8 of climb and 0.3 /
  // 0.15 gives 2 of radius. kEpsilon absorbs float noise, so a quotient a hair above 36 does not
  // become 37. Recast needs a height of at least 3.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch - kEpsilon)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch + kEpsilon));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - kEpsilon));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The setting is the side of a square and Recast wants an area: 8 becomes 64 cells, 20 becomes
  // 400.
  cfg.minRegionArea = static_cast<int>(rcSqr(s.regionMinSize));
  cfg.mergeRegionArea = static_cast<int>(rcSqr(s.regionMergeSize));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Each tile is voxelised with a margin so that erosion and region borders at its edge see the
  // neighbouring geometry. With the defaults that is 2 + 3 = 5 cells a side, making the field 64 +
  // 10 = 74 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  // Steps below 0.9 cells become 0, which makes buildTile skip the detail mesh. The default of 6
  // cells at 0.15 m samples every 0.9 m.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  return cfg;
}

// Empty is a normal outcome, a tile without floor, and must not be reported as an error.
enum class TileResult { Built, Empty, Failed };

/// Runs Recast's pipeline for one tile. On Built, `data` is Detour tile data
/// allocated with dtAlloc (the mesh frees it).
TileResult buildTile(const Soup& soup, const NavMesh::Impl& m, int tx, int ty, RecastContext& ctx,
                     unsigned char*& data, int& size) {
  const NavBuildSettings& s = m.settings;
  rcConfig cfg = recastConfig(s);
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = m.origin.x + static_cast<float>(tx) * m.tileWorldSize - border;
  // The height range comes from the whole soup, not from this tile's triangles, so the voxel
  // layers of tiles built from the same soup line up.
  cfg.bmin[1] = soup.bmin.y;
  cfg.bmin[2] = m.origin.z + static_cast<float>(ty) * m.tileWorldSize - border;
  cfg.bmax[0] = m.origin.x + static_cast<float>(tx + 1) * m.tileWorldSize + border;
  cfg.bmax[1] = soup.bmax.y + s.agentHeight;
  cfg.bmax[2] = m.origin.z + static_cast<float>(ty + 1) * m.tileWorldSize + border;

  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (std::size_t t = 0; t < soup.boundsXZ.size(); ++t) {
    const glm::vec4& b = soup.boundsXZ[t];
    // Tests against the bounds with the border included, so a triangle near an edge goes into
    // several tiles. Touching counts as overlapping.
    if (b.x > cfg.bmax[0] || b.z < cfg.bmin[0] || b.y > cfg.bmax[2] || b.w < cfg.bmin[2]) continue;
    tris.insert(tris.end(), soup.tris.begin() + static_cast<long>(t * 3), soup.tris.begin() + static_cast<long>(t * 3 + 3));
    areas.push_back(soup.areas[t]);
  }
  if (tris.empty()) return TileResult::Empty;

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return TileResult::Failed;
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3), tris.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return TileResult::Failed;
  // The order counts: this filter can make spans walkable, while the two after it only take
  // walkability away, so they have to see its result.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return TileResult::Failed;
  // The compact field holds all that later steps need, so the voxel memory is released before
  // regions, contours and meshes are allocated.
  solid.reset();
  if (chf->spanCount == 0) return TileResult::Empty;
  // Shrinks the floor by the agent radius, so a path can treat the agent as a point. It must run
  // before the regions are made, since they are cut from what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return TileResult::Failed;
  switch (s.partition) {
    case NavPartition::Watershed:
      // Watershed is the one partition here that needs the distance field, so only this case pays
      // for it.
      if (!rcBuildDistanceField(&ctx, *chf) ||
          !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return TileResult::Failed;
      break;
    case NavPartition::Monotone:
      if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return TileResult::Failed;
      break;
    // Also takes any value outside the enum. This partition has no merge size, so regionMergeSize
    // has no effect with it.
    case NavPartition::Layers:
    default:
      if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return TileResult::Failed;
      break;
  }

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return TileResult::Failed;
  if (cset->nconts == 0) return TileResult::Empty;
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return TileResult::Failed;
  if (pmesh->npolys == 0) return TileResult::Empty;
  // Without height detail Detour triangulates the polygons itself.
  RcPtr<rcPolyMeshDetail> dmesh;
  if (cfg.detailSampleDist > 0.0f) {
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
      return TileResult::Failed;
  }

  // Recast leaves the flags at zero, and Detour's query filter passes over polygons without a
  // matching flag, so unflagged polygons could not be found.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

  // Zeroing matters: the tile layer stays 0, which is the layer replaceTile and rebuildArea look
  // tiles up in, and there are no off-mesh links.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  if (dmesh) {
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
  }
  // Detour takes these three in metres, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = ty;
  // The bounds come from the polygon mesh, not from cfg, because Recast has already taken the
  // border off them there.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    ctx.firstError = navText("Detour could not pack tile (%d, %d): %d vertices, %d polygons", tx, ty,
                             pmesh->nverts, pmesh->npolys);
    return TileResult::Failed;
  }
  return TileResult::Built;
}

/// Builds and installs one tile, replacing what was there. Returns false on failure.
bool replaceTile(NavMesh::Impl& m, const Soup& soup, int tx, int ty, RecastContext& ctx) {
  // The old tile has to go first, since Detour does not accept a second tile at the same place and
  // layer. This means a tile that then fails or turns out empty leaves a gap at its place.
  if (const dtTileRef old = m.mesh->getTileRefAt(tx, ty, 0)) m.mesh->removeTile(old, nullptr, nullptr);
  unsigned char* data = nullptr;
  int size = 0;
  switch (buildTile(soup, m, tx, ty, ctx, data, size)) {
    case TileResult::Empty: return true;
    case TileResult::Failed: return false;
    case TileResult::Built: break;
  }
  // DT_TILE_FREE_DATA hands the buffer to the mesh, but only if adding succeeds; on failure it
  // still belongs to this function and is freed here.
  if (dtStatusFailed(m.mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    ctx.firstError = navText("Detour refused tile (%d, %d)", tx, ty);
    return false;
  }
  return true;
}

int countPolygons(const dtNavMesh& mesh) {
  int n = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    // Slots without a header are free and hold no tile.
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) n += tile->header->polyCount;
  }
  return n;
}

// Shared by build and load, so each mesh made in this process has its own serial, starting at 1.
// It is a plain counter, which relies on NavMesh's main-thread rule.
unsigned long long builtMeshes = 0;

int tileGridSize(float extent, float tileWorld) {
  return std::max(1, static_cast<int>(std::ceil(extent / tileWorld)));
}

}  // namespace

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& requested,
                                        std::string_view label) {
  auto m = std::make_unique<Impl>();
  m->serial = ++builtMeshes;
  m->label = std::string(label);
  m->settings = sanitize(requested, label);
  // A reference on purpose: the sizes raised below must end up in the Impl, where buildTile and
  // later patches read them.
  NavBuildSettings& s = m->settings;

  RecastContext ctx;
  const Soup soup = prepare(geometry, s.agentMaxSlope, s.cellHeight, ctx);
  if (soup.dropped > 0)
    warning(navText("%s: dropped %d triangle(s) with bad indices or coordinates", m->label.c_str(), soup.dropped));
  if (soup.tris.empty()) {
    error(navText("%s: cannot build a navmesh from no geometry; agents will stand still", m->label.c_str()));
    return nullptr;
  }
  if (soup.walkableCount == 0) {
    error(navText("%s: no walkable floor among %d triangle(s); agents will stand still", m->label.c_str(),
                  soup.validCount));
    return nullptr;
  }

  const glm::vec3 extent = soup.bmax - soup.bmin;
  // Computed in double, as the product for a stray far-off triangle would overflow an int.
  const double cells = std::ceil(extent.x / s.cellSize + 1) * std::ceil(extent.z / s.cellSize + 1);
  if (cells > s.maxGridCells) {
    // The cell count falls with the square of the cell size, hence the root. At 0.15 m, 600 x 600
    // m needs about 16.0 million cells against 4.19 million allowed, a ratio of 3.82, so the size
    // becomes 0.15 x 1.95 x 1.01, about 0.296 m. The extra percent covers rounding.
    const float coarser = s.cellSize * static_cast<float>(std::sqrt(cells / s.maxGridCells)) * 1.01f;
    warning(navText("%s: geometry spans %.0f x %.0f m; cell size raised from %g to %.3f m", m->label.c_str(),
                    double(extent.x), double(extent.z), double(s.cellSize), double(coarser)));
    s.cellSize = coarser;
  }
  const float spanLimit = static_cast<float>(RC_SPAN_MAX_HEIGHT - 64);
  // Recast stores span heights in a limited number of bits, so the whole height plus headroom must
  // fit. At 0.05 m, 500 m plus 1.8 m would need 10036 steps against a limit of 8127, and the cell
  // height rises to about 0.062 m.
  if ((extent.y + s.agentHeight) / s.cellHeight > spanLimit) {
    const float coarser = (extent.y + s.agentHeight) / spanLimit * 1.01f;
    warning(navText("%s: geometry is %.0f m tall; cell height raised from %g to %.3f m", m->label.c_str(),
                    double(extent.y), double(s.cellHeight), double(coarser)));
    s.cellHeight = coarser;
  }

  // The small addend makes a flat axis count as one tile instead of zero. Doubling the tile size
  // afterwards lowers the tile count without making the voxels coarser.
  const auto tilesFor = [&](int tileSize) {
    const double side = tileSize * s.cellSize;
    return std::ceil(extent.x / side + 1e-6) * std::ceil(extent.z / side + 1e-6);
  };
  while (tilesFor(s.tileSize) > 16384.0) s.tileSize *= 2;  // Detour's tile ids have 14 bits here

  m->origin = soup.bmin;
  m->tileWorldSize = static_cast<float>(s.tileSize) * s.cellSize;
  m->boundsMin = soup.bmin;
  m->boundsMax = soup.bmax;
  const int tilesX = tileGridSize(extent.x, m->tileWorldSize);
  const int tilesZ = tileGridSize(extent.z, m->tileWorldSize);
  // Tile and polygon numbers share 22 bits of Detour's 32-bit reference, because it wants at least
  // 10 left for the salt that exposes stale references. A 5 x 4 grid has 20 tiles, rounded up to
  // 32, so 5 bits go to tiles and 17 to polygons, 131072 per tile.
  const int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tilesX * tilesZ)))), 14);
  dtNavMeshParams params{};
  rcVcopy(params.orig, ptr(m->origin));
  params.tileWidth = m->tileWorldSize;
  params.tileHeight = m->tileWorldSize;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  m->mesh.reset(dtAllocNavMesh());
  if (!m->mesh || dtStatusFailed(m->mesh->init(&params))) {
    error(navText("%s: Detour could not set up a %d x %d tile navmesh", m->label.c_str(), tilesX, tilesZ));
    return nullptr;
  }

  for (int ty = 0; ty < tilesZ; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      if (!replaceTile(*m, soup, tx, ty, ctx)) {
        // A failed Recast allocation returns null without logging anything, so an empty message is
        // reported as lack of memory.
        error(navText("%s: navmesh build failed at tile (%d, %d): %s", m->label.c_str(), tx, ty,
                      ctx.firstError.empty() ? "Recast ran out of memory" : ctx.firstError.c_str()));
        return nullptr;
      }
    }
  }
  // Tiles without floor are not failures, so a mesh with nothing in it can get this far and has to
  // be caught here.
  if (countPolygons(*m->mesh) == 0) {
    error(navText("%s: no walkable floor wide enough for an agent of radius %g m and height %g m; agents will "
                  "stand still",
                  m->label.c_str(), double(s.agentRadius), double(s.agentHeight)));
    return nullptr;
  }
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(m)));
}

// Works on the grid fixed by build: origin, tile size and number of tiles do not change, so
// geometry beyond the original bounds gets no new tiles. The corners may come in any order, and
// their heights are ignored because a tile covers the full height.
bool NavMesh::rebuildArea(const NavGeometry& geometry, glm::vec3 lo, glm::vec3 hi) {
  Impl& m = *impl_;
  RecastContext ctx;
  const Soup soup = prepare(geometry, m.settings.agentMaxSlope, m.settings.cellHeight, ctx);
  const int maxTx = tileGridSize(m.boundsMax.x - m.origin.x, m.tileWorldSize) - 1;
  const int maxTz = tileGridSize(m.boundsMax.z - m.origin.z, m.tileWorldSize) - 1;
  // A change reaches as far as the agent radius plus Recast's border into neighbours.
  const float reach = m.settings.agentRadius + 3.0f * m.settings.cellSize;
  auto tileOf = [&](float v, float origin) {
    return static_cast<int>(std::floor((v - origin) / m.tileWorldSize));
  };
  // With 9.6 m tiles from origin 0 and the default reach of 0.3 + 0.45 = 0.75 m, a box from x =
  // 8.9 to 9.0 lies in tile 0 but extends to 9.75, so tile 1 is rebuilt too. A box entirely off
  // the grid gives an empty range.
  const int x0 = std::max(0, tileOf(std::min(lo.x, hi.x) - reach, m.origin.x));
  const int x1 = std::min(maxTx, tileOf(std::max(lo.x, hi.x) + reach, m.origin.x));
  const int z0 = std::max(0, tileOf(std::min(lo.z, hi.z) - reach, m.origin.z));
  const int z1 = std::min(maxTz, tileOf(std::max(lo.z, hi.z) + reach, m.origin.z));
  bool ok = true;
  for (int tz = z0; tz <= z1; ++tz) {
    for (int tx = x0; tx <= x1; ++tx) {
      // With no geometry left there is nothing to voxelise and the soup's bounds are infinite, so
      // the tiles are just removed.
      if (soup.tris.empty()) {
        if (const dtTileRef old = m.mesh->getTileRefAt(tx, tz, 0)) m.mesh->removeTile(old, nullptr, nullptr);
      } else if (!replaceTile(m, soup, tx, tz, ctx)) {
        error(navText("%s: navmesh patch failed at tile (%d, %d): %s", m.label.c_str(), tx, tz,
                      ctx.firstError.c_str()));
        // The context keeps only its first error, so without this the next failing tile would
        // report this one's message.
        ctx.firstError.clear();
        ok = false;
      }
    }
  }
  // Raised even if a tile failed, because its old version has been removed and paths through it
  // are stale as well.
  ++m.revision;
  return ok;
}

namespace {

// Opens each save and is also hashed into buildKey, so changing it makes load refuse older saves
// and gives the same input a new key.
constexpr char kSavedMagic[8] = {'T', 'P', 'N', 'A', 'V', 'M', 'S', '1'};

/// Plain values and byte runs, in the machine's own layout.
struct Writer {
  std::vector<std::uint8_t> out;
  template <class T>
  void put(const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
  }
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
  }
};

struct Reader {
  std::span<const std::uint8_t> in;
  std::size_t at = 0;
  bool ok = true;
  template <class T>
  T get() {
    T value{};
    // Subtracting is safe from wrapping because at never passes the end, whereas at + size could
    // overflow. After one failure all later reads return zeros or null, so load can read the whole
    // header and check ok once.
    if (!ok || in.size() - at < sizeof(T)) {
      ok = false;
      return value;
    }
    std::memcpy(&value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
  }
  const std::uint8_t* bytes(std::size_t size) {
    if (!ok || in.size() - at < size) {
      ok = false;
      return nullptr;
    }
    const std::uint8_t* p = in.data() + at;
    at += size;
    return p;
  }
};

/// Every build setting, in one order, for saving, loading and keying.
template <class Settings, class F>
void eachSetting(Settings& s, F&& f) {
  // This order is the layout of the saved header, so reordering or adding a setting calls for a
  // new kSavedMagic. A setting missing here would be neither saved nor part of the key.
  f(s.cellSize), f(s.cellHeight), f(s.agentRadius), f(s.agentHeight), f(s.agentMaxClimb), f(s.agentMaxSlope);
  f(s.regionMinSize), f(s.regionMergeSize), f(s.edgeMaxLength), f(s.edgeMaxError);
  f(s.detailSampleDistance), f(s.detailSampleMaxError), f(s.tileSize), f(s.partition), f(s.maxGridCells);
}

/// A 64-bit hash taken eight bytes at a time (a house is a megabyte of
/// triangles): enough to tell edited geometry from the baked one.
struct Hash {
  std::uint64_t value = 14695981039346656037ull;
  void mix(std::uint64_t word) {
    value = (value ^ word) * 0x9e3779b97f4a7c15ull;
    // Multiplying carries changes only towards the high bits; the shift brings them back down
    // before the next word.
    value ^= value >> 32;
  }
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      mix(word);
    }
    std::uint64_t tail = 0;
    if (size) std::memcpy(&tail, p, size);
    // The number of leftover bytes goes into the top byte, which at most 7 tail bytes never reach.
    // This way one trailing zero byte hashes differently from none.
    mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
  }
};

}  // namespace

// Hashes the settings as requested, before build replaces or raises any of them. They are hashed
// one by one so that padding inside the struct cannot influence the key.
std::uint64_t NavMesh::buildKey(const NavGeometry& geometry, const NavBuildSettings& settings) {
  Hash h;
  h.bytes(kSavedMagic, sizeof kSavedMagic);
  const int detour = DT_NAVMESH_VERSION;
  h.bytes(&detour, sizeof detour);
  eachSetting(settings, [&](const auto& v) { h.bytes(&v, sizeof v); });
  // The lengths go in ahead of the arrays, so the key also depends on where one array ends and the
  // next begins.
  const std::uint64_t counts[3] = {geometry.vertices.size(), geometry.indices.size(), geometry.areas.size()};
  h.bytes(counts, sizeof counts);
  h.bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
  h.bytes(geometry.indices.data(), geometry.indices.size() * sizeof(int));
  h.bytes(geometry.areas.data(), geometry.areas.size() * sizeof(NavArea));
  return h.value;
}

std::vector<std::uint8_t> NavMesh::save() const {
  const Impl& m = *impl_;
  Writer w;
  w.bytes(kSavedMagic, sizeof kSavedMagic);
  eachSetting(m.settings, [&](const auto& v) { w.put(v); });
  w.put(m.origin);
  w.put(m.tileWorldSize);
  w.put(m.boundsMin);
  w.put(m.boundsMax);
  w.put(*m.mesh->getParams());
  // The const reference selects Detour's public getTile; the non-const overload is private.
  const dtNavMesh& mesh = *m.mesh;
  std::uint32_t tiles = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t && t->header) ++tiles;
  w.put(tiles);
  // In slot order, which is the order the build added them: loading adds them
  // the same way, so tiles and polygons keep their ids.
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    if (!t || !t->header) continue;
    // The slot is stored so that load can check that the tile landed in the same place, since
    // polygon ids contain it.
    w.put(static_cast<std::uint32_t>(i));
    w.put(static_cast<std::uint32_t>(t->dataSize));
    w.bytes(t->data, static_cast<std::size_t>(t->dataSize));
  }
  // A member of a local is not moved by a plain return, so without this the whole buffer would be
  // copied.
  return std::move(w.out);
}

// Reads in exactly the order save writes. The mesh is assembled in a local Impl, so each refusal
// frees whatever was already loaded.
std::unique_ptr<NavMesh> NavMesh::load(std::span<const std::uint8_t> bytes, std::string_view label) {
  auto m = std::make_unique<Impl>();
  m->label = std::string(label);
  Reader r{bytes};
  const std::uint8_t* magic = r.bytes(sizeof kSavedMagic);
  auto refuse = [&](const char* why) {
    warning(navText("%s: saved navmesh refused: %s", m->label.c_str(), why));
    return nullptr;
  };
  if (!magic || std::memcmp(magic, kSavedMagic, sizeof kSavedMagic) != 0) return refuse("not a saved navmesh");
  eachSetting(m->settings, [&](auto& v) { v = r.get<std::remove_reference_t<decltype(v)>>(); });
  m->origin = r.get<glm::vec3>();
  m->tileWorldSize = r.get<float>();
  m->boundsMin = r.get<glm::vec3>();
  m->boundsMax = r.get<glm::vec3>();
  const auto params = r.get<dtNavMeshParams>();
  const auto tiles = r.get<std::uint32_t>();
  if (!r.ok) return refuse("cut short");
  m->mesh.reset(dtAllocNavMesh());
  if (!m->mesh || dtStatusFailed(m->mesh->init(&params))) return refuse("Detour could not set it up");
  for (std::uint32_t i = 0; i < tiles; ++i) {
    const auto slot = r.get<std::uint32_t>();
    const auto size = r.get<std::uint32_t>();
    const std::uint8_t* source = r.bytes(size);
    // Reader already refuses a size beyond the remaining bytes, so a tile count that is too large
    // ends here once the data runs out, before anything is allocated for it.
    if (!source || size == 0 || slot >= static_cast<std::uint32_t>(params.maxTiles)) return refuse("cut short");
    // The tile needs its own dtAlloc copy because the mesh writes links into it and later releases
    // it with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return refuse("out of memory");
    std::memcpy(data, source, size);
    dtTileRef ref = 0;
    if (dtStatusFailed(m->mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, &ref)) ||
        m->mesh->decodePolyIdTile(ref) != slot) {
      // A zero ref means addTile failed and the buffer is still ours. If the tile was added but in
      // another slot, the mesh owns the buffer, and freeing it here as well would be a double
      // free.
      if (!ref) dtFree(data);
      return refuse("Detour refused a tile");
    }
  }
  if (r.at != bytes.size()) return refuse("trailing bytes");
  // Taken only once loading has succeeded, whereas build takes its number at the start, so a
  // failed build leaves a gap in the serials.
  m->serial = ++builtMeshes;
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(m)));
}

const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygonCount() const { return countPolygons(*impl_->mesh); }
int NavMesh::tileCount() const {
  int n = 0;
  for (int i = 0; i < impl_->mesh->getMaxTiles(); ++i) {
    // The cast selects the public const getTile, as the mesh pointer gives non-const access even
    // in a const method.
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*impl_->mesh).getTile(i);
    if (tile && tile->header) ++n;
  }
  return n;
}
glm::vec3 NavMesh::boundsMin() const { return impl_->boundsMin; }
glm::vec3 NavMesh::boundsMax() const { return impl_->boundsMax; }
unsigned NavMesh::revision() const { return impl_->revision; }

}  // namespace tp
