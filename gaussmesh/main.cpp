// gaussmesh: the Gaussian kernels of a cube mesh summed at its centre.
#include <rezirevi/program_end.h>
#include "mesh_run.h"

int main() {
  gaussmesh::RunMesh();
  rezirevi::NormalEnd();
}
