// The model is built in layers, objects < csg < files < export, and each
// layer links only those below it. Where a lower layer needs one above (a
// base object freeing its CSG tree, the emergency save writing the scene,
// Scene_Reset forgetting the export's proposed name) it keeps a function
// pointer that Connect_Model_Layers fills. Every program that links the
// model (the program itself, the tests, the fuzz targets, the benchmarks)
// calls it before anything else.
#ifndef KIVO_EXPORT_MODEL_LAYERS_H
#define KIVO_EXPORT_MODEL_LAYERS_H

void Connect_Model_Layers(void);

#endif
