/*
 * Rounds off a curve's corners by weighting the interior points and then repeatedly replacing the
 * points with the midpoints of neighbours, while both ends stay fixed.
 */
#include "render/curve_path.h"

#include <cmath>
#include <vector>

namespace kv {

List<LabelPoint> Curve_SmoothPath(const List<LabelPoint>& points, int roughness) {
  const int n = points.Count();
  if (n < 3) return points;
  std::vector<LabelPoint> q;
  q.reserve(std::size_t(4 * n));
  q.push_back(*points.At(1));
  for (int i = 2; i < n; ++i)
    for (int k = 0; k < 4; ++k) q.push_back(*points.At(i));
  q.push_back(*points.At(n));
  // A roughness of 30 gives floor(6.67) = 6 passes; each pass adds one point, since the midpoints
  // number one less and both ends are kept.
  const int passes = roughness > 0 ? int(std::floor(200.0 / roughness)) : 0;
  q.reserve(q.size() + std::size_t(passes));
  std::vector<LabelPoint> r;
  for (int pass = 0; pass < passes; ++pass) {
    r.clear();
    r.reserve(q.size() + 1);
    r.push_back(q.front());
    for (std::size_t k = 1; k < q.size(); ++k)
      r.push_back({float((double(q[k - 1].x) + q[k].x) / 2), float((double(q[k - 1].y) + q[k].y) / 2)});
    r.push_back(q.back());
    q.swap(r);
  }
  List<LabelPoint> out;
  out.Items() = std::move(q);
  return out;
}

}  // namespace kv
