# shellcheck shell=bash
# The made-up elevation data the screenshots convert:
#   write_hills_grid FOLDER
# writes FOLDER/hills.asc, an ASCII grid of two hills, 240 x 240 samples over
# 7..8 E 46..47 N, and its WGS 84 hills.prj.
write_hills_grid() {
  awk 'BEGIN {
    n = 240
    print "ncols " n; print "nrows " n; print "xllcorner 7"; print "yllcorner 46"
    printf "cellsize %.17g\n", 1 / n; print "NODATA_value -9999"
    for (r = 0; r < n; r++) {
      line = ""
      for (c = 0; c < n; c++) {
        h = 800 + 2500 * exp(-((c - 80) ^ 2 + (r - 90) ^ 2) / 2000) + 1800 * exp(-((c - 170) ^ 2 + (r - 150) ^ 2) / 1500)
        line = line (c ? " " : "") int(h + 200 * sin(c / 9) * cos(r / 13))
      }
      print line
    }
  }' >"$1/hills.asc"
  printf '%s' 'GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],' \
    'PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]' >"$1/hills.prj"
}
