namespace vd {}
